// return_path.ts - where a page's Back button leads: the page the writer came from inside
// the program (the editor of the open book, say), or the library when there is none.

/** The path (with its query) of `from` when it is another page of the program; else "/". */
export function returnPath(from: URL | null | undefined, here: URL): string {
	if (!from || from.origin !== here.origin || from.pathname === here.pathname) return '/';
	if (from.pathname === '/setup') return '/';
	return from.pathname + from.search;
}
