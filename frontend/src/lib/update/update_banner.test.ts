import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { get } from 'svelte/store';
import type { UpdateOffer } from '$lib/commands';
import type { DownloadEvent } from '$lib/shell/shell';
import {
	CHECK_EVERY_MS,
	FIRST_CHECK_MS,
	RESTART_AFTER_MS,
	bannerVisible,
	createUpdateController,
	formatDownloaded,
	type UpdaterShell
} from './update_banner';

const offer: UpdateOffer = { rid: 1, available: true, currentVersion: '0.2.8', version: '0.3.0', date: null, body: null };

function fakeShell(overrides: Partial<UpdaterShell> = {}) {
	const log: string[] = [];
	const shell: UpdaterShell = {
		check: vi.fn(async () => offer),
		downloadAndInstall: vi.fn(async () => {}),
		emit: vi.fn(async (event: string) => void log.push(`emit ${event}`)),
		restart: vi.fn(async () => void log.push('restart')),
		openUrl: vi.fn(async () => null),
		...overrides
	};
	return { shell, log };
}

// A download that sends `events` and then settles as `outcome` says.
function downloading(events: DownloadEvent[], outcome: 'ok' | 'fail' = 'ok') {
	return vi.fn(async (_u: UpdateOffer, onEvent: (e: DownloadEvent) => void) => {
		for (const e of events) onEvent(e);
		if (outcome === 'fail') throw 'the update\'s signature does not match the package';
	});
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the download road', () => {
	it.each([
		{
			name: 'no length stays at 0% and still reaches ready',
			events: [{ event: 'Started', data: {} }, { event: 'Progress', data: { chunkLength: 3_145_728 } }, { event: 'Finished' }],
			outcome: 'ok',
			state: 'ready',
			percent: 0,
			size: '3.0MB'
		},
		{
			name: 'a known length counts up in whole percents',
			events: [{ event: 'Started', data: { contentLength: 3000 } }, { event: 'Progress', data: { chunkLength: 1000 } }, { event: 'Progress', data: { chunkLength: 1000 } }],
			outcome: 'ok',
			state: 'ready', // the answer itself means installed
			percent: 67,
			size: '0.0MB'
		},
		{
			name: 'a refusal is shown with its reason, in place of the offer',
			events: [{ event: 'Started', data: { contentLength: 10 } }, { event: 'Progress', data: { chunkLength: 5 } }],
			outcome: 'fail',
			state: 'refused',
			percent: 50,
			size: '0.0MB'
		}
	] as const)('$name', async ({ events, outcome, state, percent, size }) => {
		const { shell } = fakeShell({ downloadAndInstall: downloading([...events] as DownloadEvent[], outcome) });
		const updates = createUpdateController(shell);
		await updates.check();
		await updates.updateNow();
		const banner = get(updates.banner);
		expect(banner.state).toBe(state);
		expect(banner.percent).toBe(percent);
		expect(formatDownloaded(banner.downloaded)).toBe(size);
		expect(bannerVisible(banner)).toBe(true);
	});
});

describe('a refused update', () => {
	it('says why once, and is neither downloaded again nor offered again in this run', async () => {
		const download = downloading([{ event: 'Started', data: {} }], 'fail');
		const { shell } = fakeShell({ downloadAndInstall: download });
		const updates = createUpdateController(shell);
		updates.start();
		await vi.advanceTimersByTimeAsync(FIRST_CHECK_MS);
		await updates.updateNow();
		expect(get(updates.banner)).toMatchObject({
			state: 'refused',
			version: '0.3.0',
			refusal: "the update's signature does not match the package"
		});
		await updates.updateNow(); // a second click, were there a button
		expect(download).toHaveBeenCalledTimes(1);
		// A manual check finds the same offer: it stays refused, and the check says why.
		expect(await updates.check()).toEqual({ kind: 'failed', reason: "the update's signature does not match the package" });
		expect(get(updates.banner).state).toBe('refused');
		await vi.advanceTimersByTimeAsync(2 * CHECK_EVERY_MS);
		expect(shell.check).toHaveBeenCalledTimes(2);
		updates.dismiss();
		expect(bannerVisible(get(updates.banner))).toBe(false);
		updates.stop();
	});
});

describe('checks', () => {
	it.each([
		{ name: 'an offer', answer: async () => offer, outcome: { kind: 'offered', version: '0.3.0' } },
		{ name: 'no update', answer: async () => null, outcome: { kind: 'none' } },
		{
			name: 'a build that cannot update itself',
			answer: async () => Promise.reject('This build does not update itself: it was made without an update key'),
			outcome: { kind: 'failed', reason: 'This build does not update itself: it was made without an update key' }
		}
	])('a check tells its caller what it found: $name', async ({ answer, outcome }) => {
		const { shell } = fakeShell({ check: vi.fn(answer) });
		expect(await createUpdateController(shell).check()).toEqual(outcome);
	});

	it.each([
		{ name: 'an offer shows the banner', answer: async () => offer, state: 'available' },
		{ name: 'no update keeps idle', answer: async () => null, state: 'idle' },
		{ name: 'an answer that is not available keeps idle', answer: async () => ({ ...offer, available: false }), state: 'idle' },
		{ name: 'a failed check is silent', answer: async () => Promise.reject('could not check for updates'), state: 'idle' }
	])('$name', async ({ answer, state }) => {
		const { shell } = fakeShell({ check: vi.fn(answer) });
		const updates = createUpdateController(shell);
		updates.start();
		await vi.advanceTimersByTimeAsync(FIRST_CHECK_MS - 1);
		expect(shell.check).toHaveBeenCalledTimes(0);
		await vi.advanceTimersByTimeAsync(1);
		expect(shell.check).toHaveBeenCalledTimes(1);
		expect(get(updates.banner).state).toBe(state);
		// The hourly check runs only while idle.
		await vi.advanceTimersByTimeAsync(CHECK_EVERY_MS);
		expect(shell.check).toHaveBeenCalledTimes(state === 'idle' ? 2 : 1);
		updates.stop();
		await vi.advanceTimersByTimeAsync(CHECK_EVERY_MS);
		expect(shell.check).toHaveBeenCalledTimes(state === 'idle' ? 2 : 1);
	});

	it('"Later" hides a ready update until the writer checks again', async () => {
		const { shell } = fakeShell({ downloadAndInstall: downloading([{ event: 'Finished' }]) });
		const updates = createUpdateController(shell);
		updates.start();
		await vi.advanceTimersByTimeAsync(FIRST_CHECK_MS);
		await updates.updateNow();
		updates.dismiss();
		await vi.advanceTimersByTimeAsync(3 * CHECK_EVERY_MS);
		const banner = get(updates.banner);
		expect(banner.state).toBe('ready');
		expect(bannerVisible(banner)).toBe(false);
		expect(shell.check).toHaveBeenCalledTimes(1);
		// The writer's own check finds it again: the banner that installs it shows.
		expect(await updates.check()).toEqual({ kind: 'offered', version: '0.3.0' });
		expect(get(updates.banner).state).toBe('ready');
		expect(bannerVisible(get(updates.banner))).toBe(true);
		updates.stop();
	});
});

describe('Install & Restart', () => {
	it.each([
		{ name: 'the save is asked first and the restart follows a second later', emit: undefined },
		{ name: 'a failing save does not hold the restart', emit: vi.fn(async () => Promise.reject('no listener')) }
	])('$name', async ({ emit }) => {
		const { shell, log } = fakeShell(emit ? { emit } : {});
		const updates = createUpdateController(shell);
		const done = updates.installAndRestart();
		expect(get(updates.banner).state).toBe('installing');
		expect(bannerVisible(get(updates.banner))).toBe(false);
		expect(shell.emit).toHaveBeenCalledWith('force-save-before-close');
		await vi.advanceTimersByTimeAsync(RESTART_AFTER_MS - 1);
		expect(shell.restart).not.toHaveBeenCalled();
		await vi.advanceTimersByTimeAsync(1);
		await done;
		expect(shell.restart).toHaveBeenCalledTimes(1);
		if (!emit) expect(log).toEqual(['emit force-save-before-close', 'restart']);
	});
});
