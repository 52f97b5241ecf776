import { fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import type { LibraryDocument, StoredRoute } from '../library/libraryDocument';
import { shownRouteOf } from '../routes/shownRoute';
import { WorkspaceContext, type WorkspaceApi } from '../workspace/WorkspaceContext';
import { RoutesPanel } from './RoutesPanel';

const route = (id: string, name: string): StoredRoute => ({
  id, name, createdAt: 1, points: [{ lat: 60, lng: 5 }, { lat: 61, lng: 5 }],
});
const library: LibraryDocument = {
  version: 1,
  boat: { name: 'Min båt', speed: 6, draughtM: null, airDraftM: null, beamM: null, underKeelMarginM: 0.5, overheadMarginM: 1 },
  routes: [route('a', 'Til Hvaler'), route('b', 'Til Tjøme')],
  favorites: [],
};

// The workspace as far as the routes panel uses it; a commit succeeds or fails as told.
function Harness({ commits, showNotice }: { commits: boolean; showNotice: (kind: string, text: string) => void }) {
  const [current, setCurrent] = useState(library);
  const [selected, setSelected] = useState<string | null>('a');
  const [pending, setPending] = useState<string | null>(null);
  const workspace = {
    library: current,
    commitLibrary: (next: LibraryDocument) => {
      if (commits) setCurrent(next);
      return commits;
    },
    notify: showNotice,
    handoffRoute: null,
    shownRoute: shownRouteOf(current.routes, selected, null),
    selectedRouteId: selected,
    setSelectedRouteId: setSelected,
    setSelectedHarbour: () => {},
    routePendingDeletion: pending,
    setRoutePendingDeletion: setPending,
    launcherStatus: { mode: 'offline', reason: null },
    returnOnline: () => {},
    selectTab: () => {},
  } as unknown as WorkspaceApi;
  return (
    <WorkspaceContext.Provider value={workspace}>
      <RoutesPanel />
    </WorkspaceContext.Provider>
  );
}

describe('routes panel', () => {
  it('shows the chosen route as 60,04 nm and 10 t 0 min at 6 knots', () => {
    render(<Harness commits showNotice={() => {}} />);
    expect(screen.getByRole('button', { name: /Til Hvaler 60,04 nm · 2 punkter/ })).toBeTruthy();
    const details = screen.getByRole('region', { name: 'Til Hvaler' });
    expect(details.textContent).toContain('60,04 nm');
    expect(details.textContent).toContain('10 t 0 min');
  });

  it('keeps one delete confirmation open at a time, and keeps it open when storing fails', () => {
    const showNotice = vi.fn();
    render(<Harness commits={false} showNotice={showNotice} />);
    fireEvent.click(screen.getByRole('button', { name: 'Fjern Til Hvaler' }));
    fireEvent.click(screen.getByRole('button', { name: 'Fjern Til Tjøme' }));
    expect(screen.getAllByText('Fjerne denne ruten fra PC-en?')).toHaveLength(1);
    const confirmation = screen.getByRole('group', { name: 'Fjerne denne ruten fra PC-en?' });
    fireEvent.click(within(confirmation).getByRole('button', { name: 'Fjern rute' }));
    expect(screen.getByText('2 lagrede ruter')).toBeTruthy();
    expect(screen.getByText('Fjerne denne ruten fra PC-en?')).toBeTruthy();
    expect(showNotice).not.toHaveBeenCalled();
  });

  it('removes the selected route, clears the selection and says so', () => {
    const showNotice = vi.fn();
    render(<Harness commits showNotice={showNotice} />);
    fireEvent.click(screen.getByRole('button', { name: 'Fjern Til Hvaler' }));
    fireEvent.click(screen.getByRole('button', { name: 'Fjern rute' }));
    expect(screen.getByText('1 lagret rute')).toBeTruthy();
    expect(screen.queryByRole('region', { name: 'Til Hvaler' })).toBeNull();
    expect(showNotice).toHaveBeenCalledWith('success', 'Ruten er fjernet fra denne PC-en.');
  });
});
