import { sveltekit } from '@sveltejs/kit/vite';
import { defineConfig } from 'vitest/config';

export default defineConfig({
	plugins: [sveltekit()],
	server: { port: 1420, strictPort: true },
	build: {
		// Fonts stay separate files so the web view loads only the subsets a text needs.
		assetsInlineLimit: 0
	},
	test: {
		include: ['src/**/*.test.ts'],
		environment: 'jsdom'
	}
});
