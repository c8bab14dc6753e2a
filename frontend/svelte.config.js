import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';
import { readFileSync } from 'node:fs';

const { version } = JSON.parse(readFileSync(new URL('./package.json', import.meta.url), 'utf8'));

/** @type {import('@sveltejs/kit').Config} */
const config = {
	preprocess: vitePreprocess(),
	kit: {
		// Every page is built in the web view; the prerendered pages are empty shells and
		// any other route (an editor route with its book id) is served the fallback page.
		adapter: adapter({ pages: 'build', assets: 'build', fallback: 'index.html', strict: true }),
		// A fixed version name keeps the build reproducible: unchanged sources give the
		// same files, and the program's asset table need not be rebuilt.
		version: { name: version }
	}
};

export default config;
