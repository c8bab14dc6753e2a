// The front-end's shared stores and the functions that wrap commands for the pages.
export * from './books';
export * from './book_tree';
export * from './tree';
export * from './panel_sizes';
export * from './window_settings';
export * from './provider_keys';
export * from './locks';
export * from './toasts';
export * from './friendly_error';
export * from './settings';
export * from './menu';
export * from './pomodoro';
