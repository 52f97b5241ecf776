// The workspace's single message box: at most one notice, replaced at once by the next one, shown
// until its close button is pressed.

export type NoticeKind = 'success' | 'error' | 'info';

/** A button in the notice for what the user can do about it. */
export interface NoticeAction {
  readonly label: string;
  readonly run: () => void;
}

export interface Notice {
  readonly kind: NoticeKind;
  readonly text: string;
  readonly action?: NoticeAction;
}

/** Shows a notice in place of any notice shown now. */
export type Notify = (kind: NoticeKind, text: string, action?: NoticeAction) => void;
