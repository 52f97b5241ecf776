import 'leaflet/dist/leaflet.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { ErrorScreen } from './ErrorScreen';
import { Workspace } from './Workspace';
import './workspace.css';

const root = document.getElementById('root');
if (root === null) {
  throw new Error('The page document has no #root element.');
}
createRoot(root).render(
  <StrictMode>
    <ErrorScreen>
      <Workspace />
    </ErrorScreen>
  </StrictMode>,
);
