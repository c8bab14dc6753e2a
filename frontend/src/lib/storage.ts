// storage.ts - the web view's persistent and session storage, wrapped once.
//
// Storage can be unavailable (a private context, a full quota, a browser that refuses
// it); every read then answers "nothing" and every write is dropped, so preferences fall
// back to their defaults instead of breaking the page.

type Area = 'local' | 'session';

function area(which: Area): Storage | null {
	try {
		if (typeof window === 'undefined') return null;
		return which === 'local' ? window.localStorage : window.sessionStorage;
	} catch {
		return null;
	}
}

function read(which: Area, key: string): string | null {
	try {
		return area(which)?.getItem(key) ?? null;
	} catch {
		return null;
	}
}

function write(which: Area, key: string, value: string): void {
	try {
		area(which)?.setItem(key, value);
	} catch {
		// A refused write only loses the preference for the next start.
	}
}

function remove(which: Area, key: string): void {
	try {
		area(which)?.removeItem(key);
	} catch {
		// Nothing to do: the key is as good as gone for this run.
	}
}

export const persistent = {
	get: (key: string) => read('local', key),
	set: (key: string, value: string) => write('local', key, value)
};

export const session = {
	get: (key: string) => read('session', key),
	set: (key: string, value: string) => write('session', key, value),
	remove: (key: string) => remove('session', key)
};
