import { describe, expect, it } from 'vitest';
import { LEFT_DIVIDER, RIGHT_DIVIDER, RIGHT_TABS, dividerPosition, gridColumns, restoredTab } from './page_layout';

describe('the page’s columns', () => {
	const cases: Array<[string, () => unknown, unknown]> = [
		['a stored chat tab is not restored', () => restoredTab('chat', RIGHT_TABS), null],
		['nor an unknown one', () => restoredTab('timeline', RIGHT_TABS), null],
		['a tab the column has is', () => restoredTab('outline', RIGHT_TABS), 'outline'],
		['nothing stored', () => restoredTab(null, RIGHT_TABS), null],
		['the left divider follows the pointer', () => dividerPosition('left', 300, 1280, LEFT_DIVIDER), 300],
		['and stops at 400', () => dividerPosition('left', 900, 1280, LEFT_DIVIDER), 400],
		['the right one counts from the window’s right edge', () => dividerPosition('right', 900, 1280, RIGHT_DIVIDER), 380],
		['and stops at 280', () => dividerPosition('right', 1200, 1280, RIGHT_DIVIDER), 280],
		['columns', () => gridColumns(268, 360, false, false), '268px 1px minmax(0, 1fr) 1px 360px'],
		['a hidden sidebar takes no room', () => gridColumns(268, 360, true, false), '0px 1px minmax(0, 1fr) 1px 360px'],
		['focus mode keeps only the editor', () => gridColumns(268, 360, false, true), '0px 0px minmax(0, 1fr) 0px 0px']
	];
	for (const [name, run, expected] of cases) it(name, () => expect(run()).toEqual(expected));
});
