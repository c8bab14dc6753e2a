// release_notes.ts - the changelog's Markdown turned into HTML, for the What's New
// dialog and the settings page's changelog.
//
// The text is escaped before any markup is added, so nothing of the changelog can
// become markup except the few forms recognised here.

import DOMPurify from 'dompurify';

function escapeHtml(text: string): string {
	return text
		.replaceAll('&', '&amp;')
		.replaceAll('<', '&lt;')
		.replaceAll('>', '&gt;')
		.replaceAll('"', '&quot;');
}

function inline(text: string): string {
	return text
		.replace(/\*\*(.+?)\*\*/g, '<strong>$1</strong>')
		.replace(/`([^`]+)`/g, '<code>$1</code>')
		.replace(/\[([^\]]+)\]\(([^)\s]+)\)/g, (_whole, label: string, target: string) =>
			target.startsWith('http://') || target.startsWith('https://')
				? `<a href="${target}" target="_blank" rel="noopener noreferrer">${label}</a>`
				: label
		);
}

export function changelogToHtml(markdown: string): string {
	const out: string[] = [];
	let listOpen = false;
	const closeList = () => {
		if (listOpen) out.push('</ul>');
		listOpen = false;
	};

	for (const raw of escapeHtml(markdown).split(/\r?\n/)) {
		const line = raw.trim();
		const heading = /^(#{1,3}) (.*)$/.exec(line);
		if (heading) {
			closeList();
			const level = heading[1].length;
			out.push(`<h${level}>${heading[2]}</h${level}>`);
		} else if (line.startsWith('- ') || line.startsWith('* ')) {
			if (!listOpen) out.push('<ul class="changelog-list">');
			listOpen = true;
			out.push(`<li>${inline(line.slice(2))}</li>`);
		} else if (line === '') {
			closeList();
		} else {
			closeList();
			out.push(`<p>${inline(line)}</p>`);
		}
	}
	closeList();
	return out.join('\n');
}

/**
 * The changelog as markup to insert: converted, then sanitised, so it stays safe
 * whatever the converter lets through. An empty text gives "".
 */
export function renderChangelog(markdown: string | null | undefined): string {
	if (!markdown) return '';
	return DOMPurify.sanitize(changelogToHtml(markdown), { ADD_ATTR: ['target'] });
}
