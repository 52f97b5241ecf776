/** The line above a panel's list: what the list holds, and on the right where it is kept. */
export function ListLine({ count, aside }: { readonly count: string; readonly aside: string }) {
  return (
    <p className="list-line">
      <span>{count}</span>
      <span className="list-line-aside">{aside}</span>
    </p>
  );
}
