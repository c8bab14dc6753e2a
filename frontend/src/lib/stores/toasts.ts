// toasts.ts - the short messages shown over every page.

import { writable } from 'svelte/store';
import { friendlyError } from './friendly_error';

export interface ToastAction {
	label: string;
	onClick: () => void;
}

export interface Toast {
	id: string;
	message: string;
	type: string;
	duration: number;
	action?: ToastAction;
}

export interface ToastRequest {
	message: string;
	type?: string;
	duration?: number;
	action?: ToastAction;
}

export const DEFAULT_TOAST_MS = 4000;

export const toasts = writable<Toast[]>([]);

function newId(): string {
	return Math.random().toString(36).slice(2) + Date.now().toString(36);
}

export function dismissToast(id: string): void {
	toasts.update((list) => list.filter((toast) => toast.id !== id));
}

/** Adds a toast and removes it after its duration; error texts are made friendly first. */
export function showToast(request: ToastRequest): string {
	const type = request.type ?? 'info';
	const toast: Toast = {
		id: newId(),
		message: type === 'error' ? friendlyError(request.message) : request.message,
		type,
		duration: request.duration ?? DEFAULT_TOAST_MS,
		action: request.action
	};
	toasts.update((list) => [...list, toast]);
	setTimeout(() => dismissToast(toast.id), toast.duration);
	return toast.id;
}
