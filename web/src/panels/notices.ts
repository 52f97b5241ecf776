export type NoticeKind = 'success' | 'error' | 'info';

/** Replaces the workspace's one notice. */
export type ShowNotice = (kind: NoticeKind, text: string) => void;
