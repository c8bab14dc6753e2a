// A stand-in for the three hosted AI providers on 127.0.0.1: it keeps every request
// (method, path, headers, body) and answers what the test sets for the next ones.
import { createServer } from 'node:http';

/** Starts the server; `url` is the base address all three providers are pointed at. */
export async function startProviders() {
	const requests = [];
	let answer = { status: 200, headers: {}, body: '{}' };
	const server = createServer((req, res) => {
		let body = '';
		req.on('data', (chunk) => {
			body += chunk;
			if (body.length > 1_000_000) req.destroy();
		});
		req.on('end', () => {
			requests.push({ method: req.method, path: req.url, headers: req.headers, body: body ? JSON.parse(body) : null });
			res.writeHead(answer.status, { 'Content-Type': 'application/json', ...answer.headers });
			res.end(answer.body);
		});
	});
	await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
	const { port } = server.address();
	return {
		url: `http://127.0.0.1:${port}`,
		requests,
		/** What the next requests are answered with. */
		answer(status, body = '{}', headers = {}) {
			answer = { status, headers, body };
		},
		close: () => new Promise((resolve) => server.close(resolve))
	};
}

/** The environment that points the program's three providers at `url`. */
export function providersAt(url) {
	return { FOLVANE_ANTHROPIC_API_URL: url, FOLVANE_GEMINI_API_URL: url, FOLVANE_OPENAI_API_URL: url };
}
