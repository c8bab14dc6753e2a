// bridge.ts - the one road from the front-end to the desktop shell.
//
// The shell injects its page API into the window's top frame. Everything else in the
// front-end goes through this module, so tests (and a browser without the shell) can
// put a bridge of their own in its place with `setBridge`.

export type Unlisten = () => void;
export type EventHandler = (payload: unknown) => void;

export interface ShellBridge {
	/** Calls a command; rejects with the command's error text. */
	invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
	/** Listens to a back-end event; resolves to the function that stops listening. */
	listen(event: string, handler: EventHandler): Promise<Unlisten>;
}

const NO_SHELL = 'The desktop shell is not available';

function errorText(reason: unknown): string {
	if (typeof reason === 'string') return reason;
	if (reason instanceof Error) return reason.message;
	return String(reason);
}

// The page API may answer `listen` with the unlisten function itself or with a promise
// of it; callers always get a promise. Rejections are normalised to plain error texts.
function wrapPageApi(api: NonNullable<Window['__FOLVANE__']>): ShellBridge {
	return {
		invoke: (command, args = {}) =>
			Promise.resolve()
				.then(() => api.invoke(command, args))
				.catch((reason: unknown) => Promise.reject(errorText(reason))),
		listen: (event, handler) =>
			Promise.resolve()
				.then(() => api.listen(event, handler))
				.catch((reason: unknown) => Promise.reject(errorText(reason)))
	};
}

const missingShell: ShellBridge = {
	invoke: () => Promise.reject(NO_SHELL),
	listen: () => Promise.reject(NO_SHELL)
};

let current: ShellBridge | null = null;

/** The bridge in use: a substitute set by `setBridge`, else the shell's page API. */
export function bridge(): ShellBridge {
	if (current) return current;
	const api = typeof window !== 'undefined' ? window.__FOLVANE__ : undefined;
	return api ? wrapPageApi(api) : missingShell;
}

/** Puts another bridge in place (tests); `null` returns to the shell's page API. */
export function setBridge(replacement: ShellBridge | null): void {
	current = replacement;
}
