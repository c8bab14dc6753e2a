import { sveltekit } from '@sveltejs/kit/vite';
import { defineConfig } from 'vitest/config';

export default defineConfig({
	plugins: [sveltekit()],
	server: {
		port: 1420,
		strictPort: true,
		// The front-end's tests read the guide book's seed and texts from the store's sources.
		fs: { allow: ['.', '../src/commands/db/src', '../src/commands/db/guide'] }
	},
	build: {
		// Fonts stay separate files so the web view loads only the subsets a text needs.
		assetsInlineLimit: 0
	},
	test: {
		include: ['src/**/*.test.ts'],
		// A test file that needs a page says so (`@vitest-environment jsdom` on its first
		// line): making a page costs each file more than its tests take.
		environment: 'node',
		// Worker threads start faster than processes; every file still gets fresh modules.
		pool: 'threads',
		// scripts/test runs these beside the C++ build, where a test can take many times
		// as long as it does alone.
		testTimeout: 30000
	}
});
