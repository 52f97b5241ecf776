/** The two-colour mark: a cormorant's head and neck over a wave line. */
export function SkarvelLogo() {
  return (
    <svg className="skarvel-logo" viewBox="0 0 40 40" width="40" height="40" aria-hidden="true" focusable="false">
      <rect width="40" height="40" rx="11" fill="#a9dfcf" />
      <path
        d="M12 30c1.5-6 4.5-9.5 9-11.5-1-1.8-1-4 .6-5.4 1.8-1.6 4.6-1.2 5.8.8l3.6.6-3.2 1.8c.2 2.6-1.2 4.8-3.6 6.2-3 1.8-5 4.2-6 7.5z"
        fill="#153e43"
      />
      <path d="M8 32.5c2.5-1.6 5-1.6 7.5 0s5 1.6 7.5 0 5-1.6 7.5 0 5 1.6 7.5 0" fill="none" stroke="#153e43" strokeWidth="1.8" strokeLinecap="round" />
    </svg>
  );
}
