// The three browser engines the page is tried in, behind one small set of
// actions, so that every case is written once:
//   chromium  Debian's Chromium, through puppeteer-core (DevTools protocol)
//   firefox   Debian's Firefox ESR, through puppeteer-core (WebDriver BiDi;
//             Debian has no geckodriver)
//   webkit    WebKitGTK's MiniBrowser, through Selenium and Debian's
//             WebKitWebDriver, in the X server named by DISPLAY
// Nothing is downloaded: each engine is the Debian package's own binary,
// kept off the network.
import {execFileSync, spawn} from 'node:child_process';
import {closeSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

import puppeteer from 'puppeteer-core';
import {Builder, By, Key} from 'selenium-webdriver';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

// The phones and the tablet the page is tried on, the phone first.
// Chromium emulates each device; the other engines get the same viewport.
const screen = (kind, width, height, scale) =>
    ({name: `${kind} ${width} x ${height}`, width, height, scale, mobile: true});
export const SMALL_SCREENS = [screen('phone', 390, 844, 3), screen('phone', 320, 640, 2),
    screen('tablet', 768, 1024, 2)];

const CHROMIUM_FLAGS = ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--hide-scrollbars', '--disable-quic'];
// In this machine's multiarch folder (x86_64-linux-gnu, aarch64-linux-gnu, ...).
const MULTIARCH = execFileSync('dpkg-architecture', ['-qDEB_HOST_MULTIARCH'], {encoding: 'utf8'}).trim();
const MINIBROWSER = `/usr/lib/${MULTIARCH}/webkit2gtk-4.1/MiniBrowser`;

// What each engine cannot do here, by name: a case that needs it is skipped
// in that engine with this reason, or says it where it makes do.
export const LIMITS = {
    webkit: {
        requestLog: 'WebKitWebDriver has no request log and no console log; the page\'s Resource Timing entries stand in',
        narrowWindow: 'MiniBrowser\'s window is at least 447 px wide: narrower viewports are a frame of that size',
        beforeLoad: 'WebKitWebDriver cannot run a script before the page\'s own',
        longText: 'WebKit\'s text fields hold at most 524 288 characters: a long field gets 262 000 blanks each side',
        mobileEmulation: 'only Chromium emulates a phone\'s device (pixel ratio, touch, mobile viewport)',
    },
    firefox: {
        requestLog: 'Firefox\'s request log (WebDriver BiDi) has no file: requests; it is read for the page served over http',
        keyActivation: 'keys sent over WebDriver BiDi reach the page but do not press a focused button in ' +
            'Firefox ESR here; the button is pressed with click()',
        mobileEmulation: 'only Chromium emulates a phone\'s device (pixel ratio, touch, mobile viewport)',
    },
    chromium: {},
};

// Blanks pasted on each side of "1" for a long field: a megabyte, or as
// many as the engine's fields hold.
export function longFieldBlanks(engine) {
    return LIMITS[engine].longText ? 262_000 : 1_000_000;
}

export const KEYS = {
    Tab: {puppeteer: 'Tab', selenium: Key.TAB},
    Space: {puppeteer: ' ', selenium: Key.SPACE},
    Enter: {puppeteer: 'Enter', selenium: Key.ENTER},
};

function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.listen(0, '127.0.0.1', () => {
            const {port} = server.address();
            server.close(() => resolve(port));
        });
        server.on('error', reject);
    });
}

// Asks `condition` until it gives a true value; one answer that never
// comes counts against the same time limit. The limit only ends a hang:
// it is many times the slowest wait seen on two busy cores.
export const PATIENCE_MS = 90_000;
async function waitFor(condition, what, timeoutMs = PATIENCE_MS) {
    const end = Date.now() + timeoutMs;
    const late = Symbol('late');
    for (;;) {
        let timer;
        const value = await Promise.race([condition(),
            new Promise(resolve => { timer = setTimeout(resolve, Math.max(0, end - Date.now()), late); })]);
        clearTimeout(timer);
        if (value && value !== late)
            return value;
        if (Date.now() > end)
            throw new Error(`timed out waiting for ${what}`);
        await new Promise(resolve => setTimeout(resolve, 20));
    }
}

// A dark Firefox; and for the benchmarks, its clock in full (by default
// it gives whole milliseconds, coarser than the differences measured).
function firefoxPrefs({dark, fineClock}) {
    return {
        ...dark ? {'layout.css.prefers-color-scheme.content-override': 0} : {},
        ...fineClock ? {'privacy.reduceTimerPrecision': false} : {},
    };
}

// One engine's browser with one page (tab) open.
class PuppeteerSession {
    constructor(engine, browser, page, requests, profile) {
        Object.assign(this, {engine, browser, page, requests, profile});
    }

    static async launch(engine, options) {
        const profile = mkdtempSync(path.join(os.tmpdir(), `cardio-risk-calc-${engine}-`));
        const browser = engine === 'chromium'
            ? await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
                args: CHROMIUM_FLAGS, timeout: PATIENCE_MS})
            : await puppeteer.launch({browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
                userDataDir: profile, extraPrefsFirefox: firefoxPrefs(options), timeout: PATIENCE_MS,
                // A Firefox that crashes exits, rather than leaving its
                // crash reporter's window waiting for an answer.
                env: {...process.env, MOZ_CRASHREPORTER_DISABLE: '1'}});
        const page = (await browser.pages())[0] || await browser.newPage();
        page.setDefaultTimeout(PATIENCE_MS);
        const requests = [];
        page.on('request', request => requests.push(request.url()));
        const session = new PuppeteerSession(engine, browser, page, requests, profile);
        // What the page writes to the console as errors, and what it throws.
        session.errors = [];
        page.on('console', message => message.type() === 'error' && session.errors.push(message.text()));
        page.on('pageerror', error => session.errors.push(String(error)));
        await session.setViewport(options);
        if (options.dark && engine === 'chromium')
            await session.emulateColourScheme('dark');
        return session;
    }

    async setViewport({width = 1400, height = 700, scale = 1, mobile = false}) {
        const device = mobile && this.engine === 'chromium';
        await this.page.setViewport({width, height, deviceScaleFactor: device ? scale : 1,
            isMobile: device, hasTouch: device});
    }

    async beforeEachLoad(source) {
        this.preloads = this.preloads || [];
        this.preloads.push((await this.page.evaluateOnNewDocument(source)).identifier);
    }

    // Back to a plain desktop browser: no scripts before load.
    async reset(viewport) {
        for (const id of (this.preloads || []).splice(0))
            await this.page.removeScriptToEvaluateOnNewDocument(id);
        await this.setViewport(viewport);
    }

    // The control of that role whose computed name is `name`, white space
    // taken as in the accessibility tree (a line feed counts as a space).
    async idOfAccessibleName(name, role) {
        name = name.replace(/\s+/g, ' ');
        const element = await this.page.$(`::-p-aria([name=${JSON.stringify(name)}][role="${role}"])`);
        return element ? element.evaluate(e => e.id) : null;
    }

    // A file, or a URL.
    async open(file) {
        this.requests.length = 0;
        this.errors.length = 0;
        await this.page.goto(file.includes('://') ? file : pathToFileURL(file).href, {waitUntil: 'load'});
    }

    // Reloads as the user does, and waits for the new document's load by
    // asking it, not for the driver's load event: Firefox's driver does not
    // always report the load of a page a service worker answered.
    async reload() {
        await this.page.evaluate(() => {
            window.beforeReload = true;
            setTimeout(() => location.reload(), 0);
        });
        await waitFor(() => this.page.evaluate(() => !window.beforeReload && document.readyState === 'complete')
            .catch(() => false), 'the reloaded page');
    }

    // `body` is a function body: its arguments are `arguments[k]`, and
    // what it returns (or a promise's value) comes back.
    async run(body, ...args) {
        // eslint-disable-next-line no-new-func
        return this.page.evaluate(new Function(body), ...args);
    }

    async click(id) {
        await this.page.click('#' + id);
    }

    async tap(id) {
        await this.page.tap('#' + id);
    }

    async press(key) {
        await this.page.keyboard.press(KEYS[key].puppeteer);
    }

    async type(text) {
        await this.page.keyboard.type(text);
    }

    async pageScreenshot() {
        return Buffer.from(await this.page.screenshot());
    }

    async emulateColourScheme(scheme) {
        await this.page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: scheme}]);
    }

    async close() {
        await this.browser.close();
        rmSync(this.profile, {recursive: true, force: true});
    }
}

class SeleniumWebKitSession {
    constructor(driver, server) {
        Object.assign(this, {driver, server, engine: 'webkit', requests: null});
    }

    static async launch(options) {
        if (!process.env.DISPLAY)
            throw new Error('WebKit needs an X server: set DISPLAY (the tests run it under Xvfb)');
        const port = await freePort();
        // What the driver and the browser it starts write goes to a log,
        // which a failure can quote (browserLog).
        const logFolder = mkdtempSync(path.join(os.tmpdir(), 'cardio-risk-calc-webkit-'));
        const logFile = path.join(logFolder, 'webkit.log');
        const log = openSync(logFile, 'w');
        const server = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'],
            {stdio: ['ignore', log, log]});
        closeSync(log);
        const url = `http://127.0.0.1:${port}`;
        await waitFor(() => fetch(url + '/status').then(r => r.ok, () => false), 'WebKitWebDriver');
        const driver = await new Builder().usingServer(url).withCapabilities({
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': {binary: MINIBROWSER,
                args: ['--automation', ...(options.dark ? ['--dark-mode'] : [])]},
        }).build();
        await driver.manage().setTimeouts({script: PATIENCE_MS, pageLoad: PATIENCE_MS});
        const session = new SeleniumWebKitSession(driver, server);
        session.logFolder = logFolder;
        session.logFile = logFile;
        await session.setViewport(options);
        return session;
    }

    // The window's outer size is set, then corrected by what the page
    // reports, so the viewport gets the asked size. Where the window cannot
    // be that narrow, pages are opened in a frame of the asked size.
    async setViewport({width = 1400, height = 700}) {
        this.frame = null;
        await this.driver.switchTo().defaultContent();
        try {
            await this.resizeWindow(width, height);
            for (let attempt = 0; attempt < 3; ++attempt) {
                const [innerWidth, innerHeight] = await this.driver.executeScript(
                    'return [document.documentElement.clientWidth, window.innerHeight]');
                if (innerWidth === width && innerHeight === height)
                    return;
                const rect = await this.driver.manage().window().getRect();
                await this.resizeWindow(rect.width + width - innerWidth, rect.height + height - innerHeight);
            }
        } catch {
            // a size the window cannot take
        }
        this.frame = {width, height};
        await this.resizeWindow(width + 400, height + 200);
    }

    // The page learns of the window's new size a moment after the driver
    // has set it (on a busy core, after the next reading of it): a size
    // that changed is read once the page has had its resize event.
    async resizeWindow(width, height) {
        const window = this.driver.manage().window();
        const before = await window.getRect();
        await this.driver.executeScript(`window.resizedForTest = false;
            addEventListener('resize', () => { window.resizedForTest = true; }, {once: true});`);
        await window.setRect({x: 0, y: 0, width, height});
        const after = await window.getRect();
        if (after.width !== before.width || after.height !== before.height)
            await waitFor(() => this.driver.executeScript('return window.resizedForTest'), 'the page at its new size');
    }

    async open(file) {
        const url = file.includes('://') ? file : pathToFileURL(file).href;
        await this.driver.switchTo().defaultContent();
        if (!this.frame)
            return this.driver.get(url);
        this.frameFolder = this.frameFolder || mkdtempSync(path.join(os.tmpdir(), 'cardio-risk-calc-frame-'));
        const holder = path.join(this.frameFolder, 'frame.html');
        writeFileSync(holder, `<!DOCTYPE html><body style="margin:0"><iframe src="${url}" ` +
            `style="border:0;display:block;width:${this.frame.width}px;height:${this.frame.height}px"></iframe>`);
        await this.driver.get(pathToFileURL(holder).href);
        await this.driver.switchTo().frame(0);
    }

    async beforeEachLoad() {
        throw new Error(LIMITS.webkit.beforeLoad);
    }

    async reset(viewport) {
        await this.setViewport(viewport);
    }

    // WebDriver's computed label of each control with that role; WebKit
    // keeps a caption's line feed in it.
    async idOfAccessibleName(name, role) {
        const words = text => text.replace(/\s+/g, ' ');
        for (const element of await this.driver.findElements(By.css('input, button'))) {
            if (words(await element.getAccessibleName()) === words(name) && await element.getAriaRole() === role)
                return element.getAttribute('id');
        }
        return null;
    }

    async run(body, ...args) {
        return this.driver.executeScript(body, ...args);
    }

    // The last lines the driver and the browser wrote.
    browserLog(lines = 20) {
        return readFileSync(this.logFile, 'utf8').trimEnd().split('\n').slice(-lines).join('\n');
    }

    async reload() {
        await this.driver.navigate().refresh();
    }

    async click(id) {
        await this.driver.findElement(By.id(id)).click();
    }

    async tap(id) {
        await this.click(id);
    }

    async press(key) {
        await this.driver.actions().sendKeys(KEYS[key].selenium).perform();
    }

    async type(text) {
        await this.driver.actions().sendKeys(text).perform();
    }

    async pageScreenshot() {
        return Buffer.from(await this.driver.takeScreenshot(), 'base64');
    }

    async close() {
        try {
            await this.driver.quit();
        } finally {
            this.server.kill();
            rmSync(this.logFolder, {recursive: true, force: true});
            if (this.frameFolder)
                rmSync(this.frameFolder, {recursive: true, force: true});
        }
    }
}

// Starts an engine with a viewport of the given CSS size. Options: width,
// height, scale (device pixels per CSS pixel), mobile (phone emulation,
// Chromium only) and dark (a dark colour scheme: emulated in Chromium,
// Firefox's content preference, MiniBrowser's dark mode).
export async function launch(engine, options = {}) {
    if (engine === 'webkit')
        return SeleniumWebKitSession.launch(options);
    return PuppeteerSession.launch(engine, options);
}

// The page starts its loader at the first contentful paint, or, where none
// has been reported, this long after the load event (page.js).
export const LOADER_FALLBACK_MS = 1000;

// Waits until the page's module is ready for input.
export async function waitForModule(session) {
    await waitFor(() => session.run("return 'ready' in document.documentElement.dataset"), 'the module');
}

// Opens the page (a file or a URL) and waits until it is ready for input.
export async function openPage(session, file) {
    await session.open(file);
    await waitForModule(session);
}

// The texts of the three result lines.
export function resultLines(session) {
    return session.run(`return ['result_z', 'result_p', 'result_label']
        .map(id => document.getElementById(id).textContent)`);
}

export {waitFor};
