import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { LibraryDocument, StoredRoute } from '../library/libraryDocument';
import { EMPTY_LIBRARY } from '../library/libraryDocument';
import { LIBRARY_STORAGE_KEY } from '../library/libraryStorage';
import { createWorkspace } from '../workspace/createWorkspace';
import { WorkspaceProvider } from '../workspace/WorkspaceContext';
import { RoutesPanel } from './RoutesPanel';

const route = (id: string, name: string): StoredRoute => ({
  id, name, createdAt: 1, points: [{ lat: 60, lng: 5 }, { lat: 61, lng: 5 }],
});
const library: LibraryDocument = { ...EMPTY_LIBRARY, routes: [route('a', 'Til Hvaler'), route('b', 'Til Tjøme')] };

/** Storage holding the library above, whose writes succeed or throw as told. */
function storage(writes: boolean): Storage {
  const items = new Map([[LIBRARY_STORAGE_KEY, JSON.stringify(library)]]);
  return {
    get length() {
      return items.size;
    },
    key: (index) => [...items.keys()][index] ?? null,
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => {
      if (!writes) throw new DOMException('full', 'QuotaExceededError');
      items.set(key, value);
    },
    removeItem: (key) => items.delete(key),
    clear: () => items.clear(),
  };
}

/** The routes panel over a workspace of its own, with the route "a" shown. */
function renderPanel(writes: boolean) {
  const workspace = createWorkspace({ storage: storage(writes) });
  workspace.select({ kind: 'showRoute', routeId: 'a' });
  render(
    <WorkspaceProvider workspace={workspace}>
      <RoutesPanel />
    </WorkspaceProvider>,
  );
  return workspace;
}

describe('routes panel', () => {
  it('shows the chosen route as 60,04 nm and 10 t 0 min at 6 knots', () => {
    renderPanel(true);
    expect(screen.getByRole('button', { name: /Til Hvaler 60,04 nm · 2 punkter/ })).toBeTruthy();
    const details = screen.getByRole('region', { name: 'Til Hvaler' });
    expect(details.textContent).toContain('60,04 nm');
    expect(details.textContent).toContain('10 t 0 min');
  });

  it('keeps one delete confirmation open at a time, and keeps it open when storing fails', async () => {
    const workspace = renderPanel(false);
    fireEvent.click(screen.getByRole('button', { name: 'Fjern Til Hvaler' }));
    fireEvent.click(screen.getByRole('button', { name: 'Fjern Til Tjøme' }));
    expect(screen.getAllByText('Fjerne denne ruten fra PC-en?')).toHaveLength(1);
    const confirmation = screen.getByRole('group', { name: 'Fjerne denne ruten fra PC-en?' });
    fireEvent.click(within(confirmation).getByRole('button', { name: 'Fjern rute' }));
    await waitFor(() =>
      expect(workspace.notice.get()?.text).toBe(
        'Lagringen er full eller utilgjengelig. Endringen er ikke lagret. Eksporter viktige ruter som GPX.',
      ),
    );
    expect(screen.getByText('2 lagrede ruter')).toBeTruthy();
    expect(screen.getByText('Fjerne denne ruten fra PC-en?')).toBeTruthy();
  });

  it('removes the selected route, clears the selection and says so', async () => {
    const workspace = renderPanel(true);
    fireEvent.click(screen.getByRole('button', { name: 'Fjern Til Hvaler' }));
    fireEvent.click(screen.getByRole('button', { name: 'Fjern rute' }));
    expect(await screen.findByText('1 lagret rute')).toBeTruthy();
    expect(screen.queryByRole('region', { name: 'Til Hvaler' })).toBeNull();
    expect(workspace.notice.get()).toEqual({ kind: 'success', text: 'Ruten er fjernet fra denne PC-en.' });
    expect(workspace.selection.get().routeId).toBeNull();
  });

});
