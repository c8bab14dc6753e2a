import { describe, expect, it } from 'vitest';
import { returnPath } from './return_path';

const here = new URL('folvane://localhost/help?section=shortcuts');

describe('where Back leads', () => {
	it.each([
		['the editor of the open book', 'folvane://localhost/editor/b1', '/editor/b1'],
		['the settings with their tab', 'folvane://localhost/settings?tab=about', '/settings?tab=about'],
		['the library', 'folvane://localhost/', '/'],
		['the same page again', 'folvane://localhost/help', '/'],
		['the setup wizard, which is done', 'folvane://localhost/setup', '/'],
		['another origin', 'https://example.org/editor/b1', '/']
	])('from %s', (_name, from, path) => expect(returnPath(new URL(from), here)).toBe(path));

	it('leads to the library when the page was the first one shown', () => expect(returnPath(null, here)).toBe('/'));
});
