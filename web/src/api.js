// The page's link to the app: the whole state, one action at a time, and the version stream.
let queue = Promise.resolve();

export async function fetchState() {
  const response = await fetch('/api/ui', { cache: 'no-store' });
  if (!response.ok) throw new Error(`state: ${response.status}`);
  return response.json();
}

// Actions go out one after the other, in the order of the taps.
export function sendAction(target, action, args = {}) {
  const run = async () => {
    const response = await fetch('/api/ui/action', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ target, action, args }),
    });
    if (response.status === 404) return null;  // the screen changed under the tap
    if (!response.ok) throw new Error(`${target}.${action}: ${response.status}`);
    return response.json();
  };
  const result = queue.then(run, run);
  queue = result.catch(() => {});
  return result;
}

// Calls `onVersion(version)` whenever the app's state changes without a tap of ours.
export function watchVersions(onVersion) {
  const source = new EventSource('/api/events');
  source.addEventListener('version', (event) => onVersion(Number(event.data)));
  return source;
}
