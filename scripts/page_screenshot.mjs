// Pictures of the page after a RISK calculation (a 1 in field 4): at
// desktop size (the window's area) and on the tests' phone (at two device
// pixels a CSS pixel). Usage: page_screenshot.mjs PAGE.html DIR [ENGINE...]
// writes DIR/page-screenshot.png and DIR/page-phone-screenshot.png with
// Chromium, or DIR/ENGINE-desktop.png and DIR/ENGINE-phone.png for each
// engine named.
import {writeFileSync} from 'node:fs';
import path from 'node:path';

import {SMALL_SCREENS, launch, openPage} from '../tests/web/engines.mjs';
import {ANSWERS, WINDOW} from '../tests/oracle/oracle.mjs';

const RISK = ANSWERS['0001'];

const [page, folder, ...engines] = process.argv.slice(2);

async function afterRisk(session) {
    await openPage(session, page);
    await session.run("document.getElementById('entry4').value = '1'");
    await session.click('calculate');
    if (await session.run("return document.getElementById('result_label').textContent") !== RISK[2])
        throw new Error(`${session.engine}: no RISK to show`);
    // No focus ring and no selection in the picture, and the last change drawn.
    await session.run('document.activeElement.blur(); getSelection().removeAllRanges()');
    await session.run('return new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))');
}

async function pictures(engine, desktopFile, phoneFile) {
    // The viewport is the window's area; WebKit's pictures of one element
    // can come out black, so the whole viewport is taken.
    const session = await launch(engine, {width: WINDOW.width, height: WINDOW.height});
    try {
        await afterRisk(session);
        writeFileSync(desktopFile, await session.pageScreenshot());
        await session.setViewport({...SMALL_SCREENS[0], scale: 2});
        await afterRisk(session);
        writeFileSync(phoneFile, await session.pageScreenshot());
    } finally {
        await session.close();
    }
    console.log('wrote', desktopFile, phoneFile);
}

if (engines.length === 0)
    await pictures('chromium', path.join(folder, 'page-screenshot.png'),
        path.join(folder, 'page-phone-screenshot.png'));
for (const engine of engines)
    await pictures(engine, path.join(folder, `${engine}-desktop.png`), path.join(folder, `${engine}-phone.png`));
