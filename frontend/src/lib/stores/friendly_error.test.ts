import { describe, expect, it } from 'vitest';
import { friendlyError } from './friendly_error';

describe('friendlyError', () => {
	it.each([
		['Failed to save content', 'Failed to save content'],
		['Book not found', 'Book not found'],
		['Node not found', 'Node not found'],
		['Export failed', 'Export failed'],
		["Template 'memoir' not found", 'Template "memoir" not found'],
		['Ollama error 500: boom', 'Ollama error: 500: boom'],
		['Ollama returned error: model missing', 'Ollama error: model missing'],
		['Pandoc error: bad input', 'Pandoc error: bad input'],
		['Server returned status: 503', 'Server error: 503'],
		['export_with_preset: unsupported format "odt"', 'Unsupported format: odt'],
		["export_chapter: unsupported format 'odt'", 'Unsupported format: odt'],
		['unsupported format without quotes', 'Unsupported format: unknown'],
		["Unsupported export format: 'xps'", 'Unsupported format: xps'],
		['Unsupported export format: xps', 'Unsupported format: unknown'],
		['Unknown format: tiff', 'Unsupported format: tiff'],
		['Book not found.', 'Book not found.'],
		['Something else broke', 'Something else broke']
	])('%j shows %j', (text, shown) => {
		expect(friendlyError(text)).toBe(shown);
	});
});
