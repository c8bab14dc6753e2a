import { describe, expect, it } from 'vitest';
import { markdownToHtml } from './markdown_html';

describe('a Markdown file taken into a section', () => {
	it.each([
		// Blocks
		['# Title\nThe first line\nand the next.', '<h1>Title</h1><p>The first line<br>and the next.</p>'],
		['Text\n## Next\nMore', '<p>Text</p><h2>Next</h2><p>More</p>'],
		['##### Deep ##', '<h4>Deep</h4>'],
		['#no space', '<p>#no space</p>'],
		['One\n\n* * *\n\nTwo', '<p>One</p><hr><p>Two</p>'],
		['> She said\n> no.', '<blockquote><p>She said<br>no.</p></blockquote>'],
		['- one\n- two\n  wrapped', '<ul><li><p>one</p></li><li><p>two wrapped</p></li></ul>'],
		['1. first\n2) second', '<ol><li><p>first</p></li><li><p>second</p></li></ol>'],
		// A numbered list keeps its numbers: its start, and an item that does not follow on
		['1984. The year began.', '<ol start="1984"><li><p>The year began.</p></li></ol>'],
		['7. seven\n8. eight\n2001. odyssey', '<ol start="7"><li><p>seven</p></li><li><p>eight</p></li></ol><ol start="2001"><li><p>odyssey</p></li></ol>'],
		['```\nlet *a* = <b>;\n```', '<pre><code>let *a* = &lt;b&gt;;</code></pre>'],
		['line one  \nline two', '<p>line one<br>line two</p>'],
		['   \n\n ', ''],
		// Marks
		['**bold** and *soft* and _also_', '<p><strong>bold</strong> and <em>soft</em> and <em>also</em></p>'],
		['__strong__ ~~gone~~ `a*b*`', '<p><strong>strong</strong> <s>gone</s> <code>a*b*</code></p>'],
		['snake_case_name stays', '<p>snake_case_name stays</p>'],
		['2 * 3 * 4', '<p>2 * 3 * 4</p>'],
		['\\*not em\\*', '<p>*not em*</p>'],
		['[site](https://example.org/a?b=1&c=2)', '<p><a href="https://example.org/a?b=1&amp;c=2">site</a></p>'],
		// Unsafe input stays text
		['[bad](javascript:alert(1))', '<p>bad</p>'],
		['![a picture](/etc/passwd)', '<p>a picture</p>'],
		['<script>alert("x")</script>', '<p>&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;</p>']
	])('%j', (markdown, html) => expect(markdownToHtml(markdown)).toBe(html));

	it('reads Windows line ends as line ends', () => {
		expect(markdownToHtml('# A\r\n\r\nb\r\nc')).toBe(markdownToHtml('# A\n\nb\nc'));
	});
});
