import { CheckIcon, CloseIcon, InfoIcon } from './icons';
import type { Notice } from './notice/notice';

export function NoticeBox({ notice, onClose }: { notice: Notice; onClose: () => void }) {
  return (
    <div className={`notice ${notice.kind}`} role={notice.kind === 'error' ? 'alert' : 'status'}>
      {notice.kind === 'success' ? <CheckIcon /> : <InfoIcon />}
      <p className="notice-text">{notice.text}</p>
      <button type="button" className="notice-close icon-button" aria-label="Lukk melding" onClick={onClose}>
        <CloseIcon />
      </button>
    </div>
  );
}
