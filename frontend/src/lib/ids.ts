// ids.ts - new ids and times as the back-end receives them.

/**
 * A random version-4 UUID. `crypto.randomUUID` exists only in secure contexts, which
 * a page of a custom scheme may not be; random bytes are available everywhere.
 */
export function newUuid(): string {
	const bytes = new Uint8Array(16);
	crypto.getRandomValues(bytes);
	bytes[6] = (bytes[6] & 0x0f) | 0x40;
	bytes[8] = (bytes[8] & 0x3f) | 0x80;
	const hex = Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
	return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** The current time as ISO-8601 text. */
export function nowIso(): string {
	return new Date().toISOString();
}

/** "Today" for word progress: the date part of the current UTC time. */
export function todayUtc(): string {
	return nowIso().slice(0, 10);
}
