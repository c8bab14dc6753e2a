// release_notes.ts - the changelog's Markdown turned into the What's New dialog's HTML.
//
// The text is escaped before any markup is added, so nothing of the changelog can
// become markup except the few forms recognised here.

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
		.replace(/\[([^\]]+)\]\(([^)\s]+)\)/g, (whole, label: string, target: string) =>
			target.startsWith('http://') || target.startsWith('https://')
				? `<a href="${target}" target="_blank" rel="noopener noreferrer">${label}</a>`
				: whole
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
