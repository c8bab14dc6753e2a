// media_types.ts - the media type of an image file, from the extension of its path.

function extension(path: string): string {
	const name = path.split(/[/\\]/).pop() ?? '';
	const dot = name.lastIndexOf('.');
	return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

const EDITOR_IMAGES: Record<string, string> = {
	png: 'image/png',
	jpg: 'image/jpeg',
	jpeg: 'image/jpeg',
	gif: 'image/gif',
	webp: 'image/webp',
	svg: 'image/svg+xml'
};

const COVERS: Record<string, string> = { png: 'image/png', jpg: 'image/jpeg', jpeg: 'image/jpeg', webp: 'image/webp' };

/** Images inserted into a section; anything unknown is announced as PNG. */
export function editorImageType(path: string): string {
	return EDITOR_IMAGES[extension(path)] ?? 'image/png';
}

/** Cover thumbnails of the library; anything unknown is announced as PNG. */
export function coverImageType(path: string): string {
	return COVERS[extension(path)] ?? 'image/png';
}
