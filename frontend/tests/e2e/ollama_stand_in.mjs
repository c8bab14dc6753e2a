// A stand-in for a local Ollama server on 127.0.0.1: it lists one model and answers
// every chat with a fixed text that names the last question, keeping each request.
import { createServer } from 'node:http';

export const STAND_IN_MODEL = { name: 'tiny-local:1b', size: 1342177280 };

/** The answer to a conversation whose last turn is `question`. */
export function standInAnswer(question) {
	const firstLine = question.split('\n')[0];
	return `Stand-in answer to: ${firstLine}\n<b>markup stays text</b>`;
}

/** Starts the server; `url` is its base address, `chats` the chat requests' bodies. */
export async function startStandIn() {
	const chats = [];
	const server = createServer((req, res) => {
		let body = '';
		req.on('data', (chunk) => {
			body += chunk;
			if (body.length > 1_000_000) req.destroy();
		});
		req.on('end', () => {
			const reply = (status, value) => {
				res.writeHead(status, { 'Content-Type': 'application/json' });
				res.end(JSON.stringify(value));
			};
			if (req.method === 'GET' && req.url === '/api/tags') return reply(200, { models: [STAND_IN_MODEL] });
			if (req.method === 'POST' && req.url === '/v1/chat/completions') {
				const request = JSON.parse(body);
				chats.push(request);
				const last = request.messages.at(-1)?.content ?? '';
				return reply(200, { choices: [{ message: { role: 'assistant', content: standInAnswer(last) } }] });
			}
			reply(404, { error: 'not found' });
		});
	});
	await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
	const { port } = server.address();
	return { url: `http://127.0.0.1:${port}`, chats, close: () => new Promise((r) => server.close(r)) };
}
