// enter_key.ts - Enter without Shift runs the shown tab's create action.

export function enterRuns(isActive: () => boolean, run: () => void): (event: KeyboardEvent) => void {
	return (event) => {
		if (!isActive() || event.key !== 'Enter' || event.shiftKey) return;
		event.preventDefault();
		run();
	};
}
