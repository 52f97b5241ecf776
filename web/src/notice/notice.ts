// The workspace's single message box: at most one notice, replaced at once by the next one, shown
// until its close button is pressed.

export type NoticeKind = 'success' | 'error' | 'info';

export interface Notice {
  readonly kind: NoticeKind;
  readonly text: string;
}

/** Shows a notice in place of any notice shown now. */
export type Notify = (kind: NoticeKind, text: string) => void;
