// A throwaway static server on 127.0.0.1: the files of one folder under
// one path prefix, a log of every request it gets, and stop and start again
// on the same port (a server that goes away and comes back), and one file
// held back until the test lets it go (a slow network, made exact).
import {readFileSync} from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.png': 'image/png',
    '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
    '.gz': 'application/gzip'};

export class StaticServer {
    // `prefix` begins and ends with '/'; the folder's index.html answers it.
    constructor(folder, prefix = '/') {
        Object.assign(this, {folder, prefix, served: [], held: new Map()});
    }

    // Answers for `name` wait until the returned release() is called;
    // `requested` resolves when the first of them arrives.
    hold(name) {
        let arrive, release;
        const requested = new Promise(resolve => { arrive = resolve; });
        const released = new Promise(resolve => { release = resolve; });
        this.held.set(name, {arrive, released});
        return {requested, release: () => { this.held.delete(name); release(); }};
    }

    // Resolves to the URL of the prefix.
    start(port = 0) {
        this.server = http.createServer(async (request, response) => {
            this.served.push(request.url);
            const {pathname} = new URL(request.url, 'http://localhost');
            let name = pathname.startsWith(this.prefix) ? pathname.slice(this.prefix.length) : null;
            if (name === '')
                name = 'index.html';
            try {
                if (name === null || name.includes('..'))
                    throw new Error('outside the folder');
                const hold = this.held.get(name);
                if (hold) {
                    hold.arrive();
                    await hold.released;
                }
                const body = readFileSync(path.join(this.folder, name));
                response.writeHead(200, {'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream'});
                response.end(body);
            } catch {
                response.writeHead(404).end();
            }
        });
        return new Promise(resolve => this.server.listen(port, '127.0.0.1', () => {
            this.port = this.server.address().port;
            resolve(`http://127.0.0.1:${this.port}${this.prefix}`);
        }));
    }

    stop() {
        this.server.closeAllConnections?.();
        return new Promise(resolve => this.server.close(resolve));
    }
}
