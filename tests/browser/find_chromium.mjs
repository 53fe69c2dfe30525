// Where the tests find the browser (the program CHROMIUM names, else chromium or
// chromium-browser on PATH; null when there is none), and how they start it.
import fs from 'node:fs';
import path from 'node:path';

export function findChromium() {
  if (process.env.CHROMIUM) return fs.existsSync(process.env.CHROMIUM) ? process.env.CHROMIUM : null;
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not in this folder
      }
    }
  }
  return null;
}

// Headless, and without the background connections a closed network refuses.
export const launchArguments = ['--headless', '--disable-gpu', '--no-first-run',
                                '--disable-background-networking', '--disable-component-update',
                                '--disable-sync'];
