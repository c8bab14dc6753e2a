// Global types of the page: the shell's page API that the window's top frame carries.
declare global {
	interface Window {
		__FOLVANE__?: {
			invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
			listen(
				event: string,
				handler: (payload: unknown) => void
			): (() => void) | Promise<() => void>;
		};
	}
}

export {};
