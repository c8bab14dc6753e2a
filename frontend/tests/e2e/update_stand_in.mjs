// A stand-in for the update service on 127.0.0.1, over HTTPS with an authority made for
// the run (by the openssl tool), offering a package signed with a key pair made for the
// run (by Node's own Ed25519 and BLAKE2b-512, independent of the program's verifier).
import { createServer } from 'node:https';
import { createHash, generateKeyPairSync, randomBytes, sign } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

function openssl(args) {
	try {
		execFileSync('openssl', args, { stdio: ['ignore', 'ignore', 'pipe'] });
	} catch (error) {
		if (error.code === 'ENOENT') throw new Error('the openssl tool is missing: install the Debian package openssl');
		throw error;
	}
}

/** An authority and a certificate for 127.0.0.1 that it signed, written into `dir`. */
export function makeTls(dir) {
	const ca = join(dir, 'ca.pem');
	const caKey = join(dir, 'ca.key');
	const key = join(dir, 'server.key');
	const csr = join(dir, 'server.csr');
	const cert = join(dir, 'server.pem');
	const ext = join(dir, 'server.ext');
	const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes'];
	openssl(['req', '-x509', ...ec, '-keyout', caKey, '-out', ca, '-days', '2', '-subj', '/CN=Folvane test authority',
		'-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign']);
	openssl(['req', ...ec, '-keyout', key, '-out', csr, '-subj', '/CN=127.0.0.1']);
	writeFileSync(ext, 'subjectAltName=IP:127.0.0.1\nbasicConstraints=critical,CA:FALSE\n' +
		'keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n');
	openssl(['x509', '-req', '-in', csr, '-CA', ca, '-CAkey', caKey, '-CAcreateserial', '-out', cert, '-days', '2',
		'-extfile', ext]);
	return { ca, key: readFileSync(key), cert: readFileSync(cert) };
}

const b64 = (bytes) => Buffer.from(bytes).toString('base64');

/** A key pair in the update key's format; `setting` is what the build (here the bridge) is given. */
export function makeUpdateKey() {
	const { publicKey, privateKey } = generateKeyPairSync('ed25519');
	const raw = Buffer.from(publicKey.export({ format: 'jwk' }).x, 'base64url');
	const id = randomBytes(8);
	const keyLine = b64(Buffer.concat([Buffer.from('Ed'), id, raw]));
	const setting = b64(`untrusted comment: e2e update key\n${keyLine}\n`);
	return { id, privateKey, setting };
}

/**
 * The signature of `bytes` as the manifest carries it (the base64 text of the signature
 * file), its trusted comment naming `version`, the version it is signed as.
 */
export function signPackage(key, bytes, version) {
	const hash = createHash('blake2b512').update(bytes).digest();
	const signature = sign(null, hash, key.privateKey);
	const comment = `timestamp:1700000000\tfile:folvane\tversion:${version}`;
	const global = sign(null, Buffer.concat([signature, Buffer.from(comment)]), key.privateKey);
	const line = b64(Buffer.concat([Buffer.from('ED'), key.id, signature]));
	return b64(`untrusted comment: e2e signature\n${line}\ntrusted comment: ${comment}\n${b64(global)}\n`);
}

/**
 * Serves "/app/latest.json" from `offer()` ({version, signature}) and "/pkg" with `pkg`.
 * `url` is the service's base address; `requests` the paths asked for.
 */
export async function startUpdateService(tls, pkg, offer) {
	const requests = [];
	const server = createServer({ key: tls.key, cert: tls.cert }, (req, res) => {
		requests.push(req.url);
		if (req.url === '/app/latest.json') {
			const { version, signature } = offer();
			const manifest = {
				version,
				date: '2025-05-01T12:00:00Z',
				notes: 'A test release.',
				platforms: { 'linux-x86_64': { url: `${base}/pkg`, signature } }
			};
			res.writeHead(200, { 'Content-Type': 'application/json' });
			return res.end(JSON.stringify(manifest));
		}
		if (req.url === '/pkg') {
			res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': pkg.length });
			return res.end(pkg);
		}
		res.writeHead(404);
		res.end();
	});
	await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
	const base = `https://127.0.0.1:${server.address().port}`;
	return { url: base, requests, close: () => new Promise((resolve) => server.close(resolve)) };
}
