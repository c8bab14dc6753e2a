// call.ts - the one command call of the front-end.
//
// A command is sent through the shell bridge by name with one object of camelCase
// arguments. Its answer is checked against the command's shape before any page sees
// it: an answer of the wrong shape fails like an error of the command, so no page has to
// guard against half-formed records. Every failure arrives as a `CommandError` whose
// message is the text to show.

import { bridge } from '$lib/shell/bridge';
import { commandTable, type ArgsOf, type CommandName, type NoArgs, type ResultOf } from './command_table';

export class CommandError extends Error {
	readonly command: string;

	constructor(command: string, message: string) {
		super(message);
		this.name = 'CommandError';
		this.command = command;
	}
}

/** The message of anything a call may throw. */
export function errorMessage(error: unknown): string {
	if (error instanceof Error) return error.message;
	return typeof error === 'string' ? error : String(error);
}

type ArgsParam<N extends CommandName> = ArgsOf<N> extends NoArgs ? [args?: NoArgs] : [args: ArgsOf<N>];

export async function call<N extends CommandName>(
	name: N,
	...[args]: ArgsParam<N>
): Promise<ResultOf<N>> {
	let answer: unknown;
	try {
		answer = await bridge().invoke(name, (args ?? {}) as Record<string, unknown>);
	} catch (reason) {
		throw new CommandError(name, errorMessage(reason));
	}
	const checked = commandTable[name].result.safeParse(answer);
	if (!checked.success) {
		const issue = checked.error.issues[0];
		const where = issue && issue.path.length > 0 ? ` at ${issue.path.join('.')}` : '';
		throw new CommandError(
			name,
			`Unexpected answer from ${name}${where}: ${issue?.message ?? 'invalid value'}`
		);
	}
	return checked.data as ResultOf<N>;
}

/**
 * Sends a command whose outcome does not matter (trash purges, menu check items,
 * window-preference saves): failures are dropped on purpose.
 */
export function fireAndForget<N extends CommandName>(name: N, ...args: ArgsParam<N>): void {
	call(name, ...args).catch(() => {});
}
