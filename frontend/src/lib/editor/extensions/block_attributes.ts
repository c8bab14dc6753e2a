// block_attributes.ts - the program's own attributes: font size on text, line height on
// paragraphs and headings, and the first-line indent of a paragraph.

import { Extension } from '@tiptap/core';
import Paragraph from '@tiptap/extension-paragraph';
import { fontSizePoints, lineHeightMultiplier } from '../text_forms';

declare module '@tiptap/core' {
	interface Commands<ReturnType> {
		programFontSize: { setFontSize: (points: string) => ReturnType; unsetFontSize: () => ReturnType };
		programLineHeight: { setLineHeight: (value: string) => ReturnType; unsetLineHeight: () => ReturnType };
		paragraphIndent: { toggleFirstLineIndent: () => ReturnType };
	}
}

export const FontSize = Extension.create({
	name: 'programFontSize',
	addGlobalAttributes() {
		return [
			{
				types: ['textStyle'],
				attributes: {
					fontSize: {
						default: null,
						parseHTML: (el) => fontSizePoints(el.style.fontSize),
						renderHTML: (attrs) => (attrs.fontSize ? { style: `font-size: ${attrs.fontSize}pt` } : {})
					}
				}
			}
		];
	},
	addCommands() {
		return {
			setFontSize:
				(points) =>
				({ chain }) =>
					chain().setMark('textStyle', { fontSize: points }).run(),
			unsetFontSize:
				() =>
				({ chain }) =>
					chain().setMark('textStyle', { fontSize: null }).removeEmptyTextStyle().run()
		};
	}
});

const LINE_HEIGHT_TYPES = ['paragraph', 'heading'];

export const LineHeight = Extension.create({
	name: 'programLineHeight',
	addGlobalAttributes() {
		return [
			{
				types: LINE_HEIGHT_TYPES,
				attributes: {
					lineHeight: {
						default: null,
						parseHTML: (el) => lineHeightMultiplier(el.style.lineHeight),
						renderHTML: (attrs) => (attrs.lineHeight ? { style: `line-height: ${attrs.lineHeight}` } : {})
					}
				}
			}
		];
	},
	addCommands() {
		return {
			setLineHeight:
				(value) =>
				({ commands }) =>
					LINE_HEIGHT_TYPES.map((type) => commands.updateAttributes(type, { lineHeight: value })).some(Boolean),
			unsetLineHeight:
				() =>
				({ commands }) =>
					LINE_HEIGHT_TYPES.map((type) => commands.resetAttributes(type, 'lineHeight')).some(Boolean)
		};
	}
});

export const IndentedParagraph = Paragraph.extend({
	addAttributes() {
		return {
			...this.parent?.(),
			indent: {
				default: null,
				parseHTML: (el) => (el.style.textIndent ? true : null),
				renderHTML: (attrs) => (attrs.indent ? { style: 'text-indent: 2rem;' } : {})
			}
		};
	},
	addCommands() {
		return {
			...this.parent?.(),
			toggleFirstLineIndent:
				() =>
				({ editor, commands }) =>
					commands.updateAttributes('paragraph', { indent: editor.getAttributes('paragraph').indent ? null : true })
		};
	}
});
