import { describe, expect, it } from 'vitest';
import { changelogToHtml } from './release_notes';

describe('changelogToHtml', () => {
	it.each([
		['headings', '# One\n## Two\n### Three\n#### Four', '<h1>One</h1>\n<h2>Two</h2>\n<h3>Three</h3>\n<p>#### Four</p>'],
		['a list closed by a blank line', '- a\n* b\n\nafter', '<ul class="changelog-list">\n<li>a</li>\n<li>b</li>\n</ul>\n<p>after</p>'],
		['a list closed by a heading and at the end', '- a\n## H\n- b', '<ul class="changelog-list">\n<li>a</li>\n</ul>\n<h2>H</h2>\n<ul class="changelog-list">\n<li>b</li>\n</ul>'],
		['trimmed lines', '   - spaced  \n  text  ', '<ul class="changelog-list">\n<li>spaced</li>\n</ul>\n<p>text</p>'],
		['strong and code', '**bold** and `x < y`', '<p><strong>bold</strong> and <code>x &lt; y</code></p>'],
		['a web link', '[site](https://folvane.org/x)', '<p><a href="https://folvane.org/x" target="_blank" rel="noopener noreferrer">site</a></p>'],
		['another scheme keeps only the text', '[run](javascript:void)', '<p>run</p>'],
		['a file link keeps only the text', 'see [notes](file:///etc/passwd) here', '<p>see notes here</p>'],
		['markup escaped', '<img src=x onerror="alert(1)"> & more', '<p>&lt;img src=x onerror=&quot;alert(1)&quot;&gt; &amp; more</p>'],
		['a quote cannot leave the link', '[a](https://x.org/"onmouseover=alert(1))', '<p><a href="https://x.org/&quot;onmouseover=alert(1" target="_blank" rel="noopener noreferrer">a</a>)</p>']
	])('%s', (_name, markdown, html) => {
		expect(changelogToHtml(markdown)).toBe(html);
	});
});
