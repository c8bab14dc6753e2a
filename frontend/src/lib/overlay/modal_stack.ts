// modal_stack.ts - the keyboard and focus rules of modal dialogs.
//
// The open dialogs form a stack; the last one opened is on top and owns the keyboard:
//   1. Opening a dialog moves the focus into it: to the element marked `data-autofocus`,
//      else its first text field, else the dialog itself.
//   2. Tab and Shift+Tab cycle through the top dialog's controls and never leave it.
//   3. Escape closes the top dialog, and only that one.
//   4. No key reaches the page behind: a key aimed outside the top dialog is swallowed
//      and the focus goes back into the dialog; a key inside it is handled there and
//      then stopped before the window's own listeners (the page's shortcuts) hear it.
//      Focus that something behind the dialog takes (an editor focusing itself) is
//      pulled back in the same way.
//   5. Closing a dialog gives the focus back to the element that had it before, when
//      that element is still there (or, when it cannot take it any more, to the nearest
//      control around it); otherwise to the dialog below, if any.

interface OpenModal {
	element: HTMLElement;
	close: () => void;
	returnTo: Element | null;
}

const stack: OpenModal[] = [];

const FOCUSABLE = [
	'a[href]',
	'button:not([disabled])',
	'input:not([disabled]):not([type="hidden"])',
	'select:not([disabled])',
	'textarea:not([disabled])',
	'[contenteditable="true"]',
	'[tabindex]:not([tabindex="-1"])'
].join(',');

const TEXT_FIELD = [
	'input:not([disabled]):not([type="hidden"]):not([type="checkbox"]):not([type="radio"]):not([type="button"]):not([type="submit"])',
	'textarea:not([disabled])',
	'select:not([disabled])'
].join(',');

function shown(element: Element): boolean {
	// Hidden tab panels and collapsed parts take no focus; without layout (tests) all count.
	const check = (element as HTMLElement & { checkVisibility?: () => boolean }).checkVisibility;
	return typeof check === 'function' ? check.call(element) : true;
}

/** The controls of `root` that Tab visits, in document order. */
export function focusables(root: HTMLElement): HTMLElement[] {
	return [...root.querySelectorAll<HTMLElement>(FOCUSABLE)].filter(shown);
}

function initialFocus(root: HTMLElement): HTMLElement {
	const marked = root.querySelector<HTMLElement>('[data-autofocus]');
	if (marked && shown(marked)) return marked;
	const field = [...root.querySelectorAll<HTMLElement>(TEXT_FIELD)].find(shown);
	return field ?? root;
}

function top(): OpenModal | undefined {
	return stack[stack.length - 1];
}

function inside(modal: OpenModal, target: EventTarget | null): boolean {
	return target instanceof Node && modal.element.contains(target);
}

function cycle(modal: OpenModal, event: KeyboardEvent): void {
	const list = focusables(modal.element);
	if (list.length === 0) {
		event.preventDefault();
		modal.element.focus();
		return;
	}
	const first = list[0];
	const last = list[list.length - 1];
	const at = document.activeElement;
	const index = list.indexOf(at as HTMLElement);
	if (event.shiftKey && (at === first || index === -1)) {
		event.preventDefault();
		last.focus();
	} else if (!event.shiftKey && (at === last || index === -1)) {
		event.preventDefault();
		first.focus();
	}
}

// Window, capture phase: runs before any element sees the key.
function onKeyCapture(event: KeyboardEvent): void {
	const modal = top();
	if (!modal) return;
	if (event.type === 'keydown' && event.key === 'Escape') {
		event.preventDefault();
		event.stopImmediatePropagation();
		modal.close();
		return;
	}
	if (!inside(modal, event.target)) {
		event.preventDefault();
		event.stopImmediatePropagation();
		initialFocus(modal.element).focus();
		return;
	}
	if (event.type === 'keydown' && event.key === 'Tab') cycle(modal, event);
}

// Document, bubble phase: the dialog's own handlers have run; the window's must not.
function onKeyBubble(event: KeyboardEvent): void {
	const modal = top();
	if (modal && inside(modal, event.target)) event.stopPropagation();
}

function onFocusIn(event: FocusEvent): void {
	const modal = top();
	if (modal && !inside(modal, event.target)) initialFocus(modal.element).focus();
}

const KEY_EVENTS = ['keydown', 'keypress', 'keyup'] as const;

function listen(on: boolean): void {
	const method = on ? 'addEventListener' : 'removeEventListener';
	for (const type of KEY_EVENTS) {
		window[method](type, onKeyCapture as EventListener, true);
		document[method](type, onKeyBubble as EventListener, false);
	}
	document[method]('focusin', onFocusIn as EventListener, true);
}

/**
 * Puts a dialog on top of the stack and moves the focus into it; the function returned
 * takes it off again and gives the focus back.
 */
export function openModal(element: HTMLElement, close: () => void): () => void {
	if (stack.length === 0) listen(true);
	const modal: OpenModal = { element, close, returnTo: document.activeElement };
	stack.push(modal);
	initialFocus(element).focus();
	return () => {
		const at = stack.indexOf(modal);
		if (at < 0) return;
		stack.splice(at, 1);
		if (stack.length === 0) listen(false);
		if (at !== stack.length) return; // a dialog above it keeps the focus
		const below = top();
		const back = modal.returnTo;
		if (back instanceof HTMLElement && back.isConnected && (!below || below.element.contains(back))) {
			back.focus();
			// A control that is hidden by now (shown only on hover) hands on to its row.
			if (document.activeElement !== back) back.parentElement?.closest<HTMLElement>(FOCUSABLE)?.focus();
		} else if (below) {
			initialFocus(below.element).focus();
		}
	};
}

/** The number of dialogs open (for tests and for pages that must know). */
export function openModalCount(): number {
	return stack.length;
}
