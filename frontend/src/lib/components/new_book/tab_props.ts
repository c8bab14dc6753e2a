// tab_props.ts - what the New Book dialog gives each of its tabs.

export interface TabProps {
	/** Whether the tab is the one shown. */
	active: boolean;
	/** The author named at setup, offered for the new book. */
	defaultAuthor?: string;
	oncreated: (id: string) => void;
	oncancel: () => void;
}
