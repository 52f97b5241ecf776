import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { Workspace } from './Workspace';
import './workspace.css';

const root = document.getElementById('root');
if (root === null) {
  throw new Error('The page document has no #root element.');
}
createRoot(root).render(
  <StrictMode>
    <Workspace />
  </StrictMode>,
);
