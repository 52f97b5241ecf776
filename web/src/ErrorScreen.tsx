import { Component, type ReactNode } from 'react';

/** Replaces the whole page when drawing the workspace fails; stored data is left alone. */
export class ErrorScreen extends Component<{ children: ReactNode }, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return (
      <main className="error-screen">
        <h1>Skarvel kunne ikke åpne visningen.</h1>
        <p>Lukk og åpne appen igjen. Lokale ruter og kartpakker blir beholdt.</p>
        <button type="button" className="primary-button" onClick={() => window.location.reload()}>
          Prøv igjen
        </button>
      </main>
    );
  }
}
