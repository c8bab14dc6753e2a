// assist_actions.ts - the ready-made requests of the chat panel and of the editor.

/** The chat panel's assist actions, sent with the open section as context. */
export const assistActions = [
	{
		key: 'continue',
		labelKey: 'chat.assist_actions.continue',
		prompt: 'Continue writing from where this section ends. Match the established tone and argument direction.'
	},
	{
		key: 'rewrite',
		labelKey: 'chat.assist_actions.rewrite',
		prompt: 'Rewrite this section to improve clarity, flow, and argumentative strength.'
	},
	{
		key: 'expand',
		labelKey: 'chat.assist_actions.expand',
		prompt: 'Expand this argument with more supporting detail, examples, or nuance.'
	},
	{
		key: 'simplify',
		labelKey: 'chat.assist_actions.simplify',
		prompt: 'Simplify the language and remove unnecessary complexity without losing meaning.'
	}
] as const;

/** The editor's passage requests (floating toolbar and context menu). */
export const passageActions = [
	{
		key: 'rewrite',
		labelKey: 'editor.assist_rewrite',
		prompt: 'Rewrite this passage to improve clarity and flow:',
		// The floating toolbar's title: a label for this one, fixed texts for the others.
		titleKey: 'editor.assist_rewrite_title',
		title: ''
	},
	{ key: 'clarity', labelKey: 'editor.assist_clarity', prompt: 'Improve the clarity of this passage:', titleKey: null, title: 'Improve clarity' },
	{ key: 'shorten', labelKey: 'editor.assist_shorten', prompt: 'Shorten this passage while keeping its meaning:', titleKey: null, title: 'Shorten this passage' }
] as const;

/** A passage request: the prompt, an empty line, and the passage between quotation marks. */
export function passagePrompt(prompt: string, passage: string): string {
	return `${prompt}\n\n"${passage}"`;
}
