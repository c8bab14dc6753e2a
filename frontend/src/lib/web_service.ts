// web_service.ts - where the program's web service is: the address the build or the
// environment configured, which the back-end posts its own events to as well.

import { call } from '$lib/commands';

let base: Promise<string> | null = null;

/**
 * The service's base address, without a trailing slash, asked of the back-end once a
 * run. A failure is not kept: the next caller asks again.
 */
export function webServiceBase(): Promise<string> {
	base ??= call('get_web_service_url').catch((error: unknown) => {
		base = null;
		throw error;
	});
	return base;
}

/** Forgets the address (tests that change it). */
export function forgetWebServiceBase(): void {
	base = null;
}
