// The about dialog's block for copying the start-up diagnostics; its states live while the dialog
// is open, so the dialog mounts it afresh each time.
export function DiagnosticsBlock() {
  return (
    <section className="diagnostics-block">
      <p className="diagnostics-title">Trenger du hjelp med oppstarten?</p>
      <p className="muted">Du kan kopiere appversjon og oppstartsstatus. Informasjonen inneholder ingen posisjon eller kontoopplysninger.</p>
    </section>
  );
}
