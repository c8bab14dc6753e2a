// menu.ts - the handlers that pages register for native menu items, and check items.

import { fireAndForget } from '$lib/commands';

export type MenuHandler = () => void | Promise<void>;

const handlers = new Map<string, MenuHandler>();

/** One handler per id; a later registration replaces an earlier one. */
export function registerMenuHandler(id: string, handler: MenuHandler): void {
	handlers.set(id, handler);
}

export function unregisterMenuHandler(id: string): void {
	handlers.delete(id);
}

export function menuHandler(id: string): MenuHandler | undefined {
	return handlers.get(id);
}

export function syncMenuCheckbox(id: string, checked: boolean): void {
	fireAndForget('set_menu_checkbox', { id, checked });
}
