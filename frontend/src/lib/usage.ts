// usage.ts - the opt-in usage events the front-end sends.

import { call } from '$lib/commands';
import { webServiceBase } from '$lib/web_service';

export const USAGE_EVENT_PATH = '/app/analytics/event';

/**
 * Sends one event when the writer opted in. Never rejects and never tells whether
 * anything was sent: usage events must not delay or bother the writer.
 */
export async function postUsageEvent(event: string, properties: unknown = null): Promise<void> {
	try {
		if (!(await call('get_analytics_enabled'))) return;
		await fetch((await webServiceBase()) + USAGE_EVENT_PATH, {
			method: 'POST',
			headers: { 'Content-Type': 'application/json' },
			body: JSON.stringify({ event, properties })
		});
	} catch {
		// Dropped on purpose.
	}
}
