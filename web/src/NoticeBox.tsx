import { CheckIcon, CloseIcon, InfoIcon } from './icons';
import type { Notice } from './notice/notice';

export function NoticeBox({ notice, onClose }: { notice: Notice; onClose: () => void }) {
  return (
    <div className={`notice ${notice.kind}`} role={notice.kind === 'error' ? 'alert' : 'status'}>
      {notice.kind === 'success' ? <CheckIcon /> : <InfoIcon />}
      <p className="notice-text">{notice.text}</p>
      {notice.action === undefined ? null : (
        <button type="button" className="secondary-button notice-action" onClick={notice.action.run}>
          {notice.action.label}
        </button>
      )}
      <button type="button" className="notice-close icon-button" aria-label="Lukk melding" onClick={onClose}>
        <CloseIcon />
      </button>
    </div>
  );
}
