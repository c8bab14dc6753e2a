// book_record.ts - book records for tests, as the back-end answers them.

import type { Book } from '$lib/commands';
import { freshBook } from '$lib/stores/books';

export function bookRecord(fields: Partial<Book> & Pick<Book, 'id' | 'title'>): Book {
	return freshBook(fields, '2026-01-01T00:00:00Z');
}
