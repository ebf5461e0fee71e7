// The page's link to the app: the whole state, one action at a time, and the version stream.
let queue = Promise.resolve();
// While the version stream is down the page asks for the state after each action instead.
let streamDown = false;
let onStateVersion = null;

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
    const next = await response.json();
    if (streamDown && onStateVersion) catchUp();
    return next;
  };
  const result = queue.then(run, run);
  queue = result.catch(() => {});
  return result;
}

// What an action queued for later (a notice running out, say) shows up in a state read a
// moment after it.
function catchUp() {
  setTimeout(() => {
    fetchState().then((state) => onStateVersion(state.version), () => {});
  }, 500);
}

// Calls `onVersion(version)` whenever the app's state changes without a tap of ours. A refused
// or dropped stream is opened again after a pause that doubles up to half a minute.
export function watchVersions(onVersion) {
  onStateVersion = onVersion;
  let pause = 1000;
  const open = () => {
    const source = new EventSource('/api/events');
    source.addEventListener('version', (event) => {
      streamDown = false;
      pause = 1000;
      onVersion(Number(event.data));
    });
    source.addEventListener('error', () => {
      // Our own backoff instead of the browser's fixed retry, which a busy server refuses again.
      source.close();
      streamDown = true;
      setTimeout(open, pause);
      pause = Math.min(pause * 2, 30000);
    });
  };
  open();
}
