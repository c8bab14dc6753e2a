// keep_in_window.ts - menus and popovers placed at a point stay inside the window.

export interface Point {
	x: number;
	y: number;
}

export interface Size {
	width: number;
	height: number;
}

/** The gap kept between a placed box and the window's edges. */
export const WINDOW_MARGIN = 8;

function fitAxis(at: number, size: number, room: number, margin: number): number {
	// Open towards the far side; flip to the near side of the point when that side has
	// no room; then shift so that the box is inside (its start wins when nothing fits).
	let start = at + size > room - margin && at - size >= margin ? at - size : at;
	start = Math.min(start, room - margin - size);
	return Math.max(margin, start);
}

/**
 * Where a box of `size` opened at `at` goes so that it stays inside a window of `room`:
 * right of and below the point when it fits, flipped to the left or above at the far
 * edges, shifted when neither side fits.
 */
export function fitInWindow(at: Point, size: Size, room: Size, margin = WINDOW_MARGIN): Point {
	return {
		x: fitAxis(at.x, size.width, room.width, margin),
		y: fitAxis(at.y, size.height, room.height, margin)
	};
}

/**
 * Places a fixed element at a point inside the window (a Svelte action). The element is
 * measured as it is drawn, so its real size counts, and placed again when the point
 * changes or the window is resized.
 */
export function keepInWindow(element: HTMLElement, at: Point) {
	let point = at;
	const place = () => {
		const box = element.getBoundingClientRect();
		const spot = fitInWindow(point, { width: box.width, height: box.height }, {
			width: window.innerWidth,
			height: window.innerHeight
		});
		element.style.position = 'fixed';
		element.style.left = `${spot.x}px`;
		element.style.top = `${spot.y}px`;
	};
	place();
	const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(place) : null;
	observer?.observe(element);
	window.addEventListener('resize', place);
	return {
		update(next: Point) {
			point = next;
			place();
		},
		destroy() {
			observer?.disconnect();
			window.removeEventListener('resize', place);
		}
	};
}
