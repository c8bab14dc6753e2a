// contact.ts - sending the contact form to the maker's web service.

import { webServiceBase } from '$lib/web_service';

export const CONTACT_PATH = '/contact.php';

export interface ContactMessage {
	name: string;
	email: string;
	subject: string;
	message: string;
}

export type ContactOutcome = { ok: true } | { ok: false; error: string | null };

/**
 * Posts the trimmed form to the configured web service. A 2xx answer is success;
 * another status carries the answer's `error` field, or "Server error ({status})". A
 * network failure (or a back-end that cannot name the service) carries its own message,
 * or null when it has none (the caller shows its own text then).
 */
export async function sendContactMessage(form: ContactMessage, fetcher: typeof fetch = fetch): Promise<ContactOutcome> {
	const body = {
		name: form.name.trim(),
		email: form.email.trim(),
		subject: form.subject.trim(),
		message: form.message.trim()
	};
	let response: Response;
	try {
		response = await fetcher((await webServiceBase()) + CONTACT_PATH, {
			method: 'POST',
			headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
			body: JSON.stringify(body)
		});
	} catch (e) {
		const message = e instanceof Error ? e.message : '';
		return { ok: false, error: message || null };
	}
	if (response.ok) return { ok: true };
	let error: unknown = null;
	try {
		error = ((await response.json()) as { error?: unknown })?.error;
	} catch {
		// An answer without JSON gets the status text below.
	}
	return { ok: false, error: typeof error === 'string' && error ? error : `Server error (${response.status})` };
}
