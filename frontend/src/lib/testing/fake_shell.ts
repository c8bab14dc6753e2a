// fake_shell.ts - a shell bridge for tests: commands answered by handlers, every call
// recorded, events sent by the test.

import { setBridge, type EventHandler, type ShellBridge } from '$lib/shell/bridge';

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface FakeShell {
	/** Every call in order: [command, args]. */
	calls: Array<[string, Record<string, unknown>]>;
	/** Answers a command: a handler whose throw (of a text) is the command's error, or a value. */
	on(command: string, answer: CommandHandler): void;
	on(command: string, answer: unknown): void;
	/** The calls of one command, arguments only. */
	callsOf(command: string): Record<string, unknown>[];
	/** Sends an event to the front-end's listeners. */
	emit(event: string, payload?: unknown): void;
	listeners(event: string): number;
}

/** Installs a fresh fake shell; unanswered commands fail with "unknown command NAME". */
export function installFakeShell(): FakeShell {
	const handlers = new Map<string, CommandHandler>();
	const events = new Map<string, Set<EventHandler>>();
	const calls: Array<[string, Record<string, unknown>]> = [];

	const bridge: ShellBridge = {
		async invoke(command, args = {}) {
			calls.push([command, args]);
			const handler = handlers.get(command);
			if (!handler) throw `unknown command ${command}`;
			return handler(args);
		},
		async listen(event, handler) {
			const set = events.get(event) ?? new Set();
			set.add(handler);
			events.set(event, set);
			return () => set.delete(handler);
		}
	};
	setBridge(bridge);

	return {
		calls,
		on(command: string, answer: unknown) {
			handlers.set(command, typeof answer === 'function' ? (answer as CommandHandler) : () => answer);
		},
		callsOf: (command) => calls.filter(([name]) => name === command).map(([, args]) => args),
		emit(event, payload) {
			for (const handler of events.get(event) ?? []) handler(payload);
		},
		listeners: (event) => events.get(event)?.size ?? 0
	};
}
