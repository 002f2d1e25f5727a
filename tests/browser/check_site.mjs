// Checks a generated web site: a static pass over every file and a pass in
// a real Chromium over a sample of pages.
//
//   node check_site.mjs SITE [--hostile] [--must-land "St. Gallen|O'Brien"]
//                            [--follow REGEX] [--screenshots DIR --prefix NAME]
//
// Static, every file: valid UTF-8 with a byte order mark, charset=utf-8 in
// the first 1024 bytes, no HTML parse error except the missing doctype
// (parse5), every a[href], img[src] and link[href] names an existing file
// and, with a fragment, an existing anchor; with --hostile no raw
// '<x id="pwn' anywhere.
// Chromium, on the start page, every register and list, the album, up to
// 200 person pages and the largest page: no console error, page error or
// failed request; document.characterSet "UTF-8"; the title as written;
// every image loaded; no element injected by the data; letter-index links
// and the links of --must-land headings put their target at the top of the
// window; with --follow, up to eight links per page whose href matches
// REGEX (an "N-K" occurrence, a «N» family link) put their target at the
// top as well, and at least one such link must exist; a click on a picture
// opens a window showing that picture.
// Exit code 0 when everything holds, 1 otherwise (each fault on stderr).
import { chromium } from 'playwright-core';
import { parse } from 'parse5';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';

const HOSTILE = '<x id="pwn">&"\'„“ł𝔄';
const args = process.argv.slice(2);
const site = path.resolve(args[0] ?? '.');
const hostile = args.includes('--hostile');
const option = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : undefined);
const mustLand = (option('--must-land') ?? '').split('|').filter(Boolean);
const screenshots = option('--screenshots');
const prefix = option('--prefix') ?? 'site';
const follow = option('--follow') ? new RegExp(option('--follow')) : null;
let followed = 0;

const faults = [];
const fault = (where, text) => faults.push(`${path.basename(where)}: ${text}`);
const isPage = (name) => /\.html?$/.test(name);

// --- static pass

function walk(node, visit) {
    visit(node);
    for (const child of node.childNodes ?? []) walk(child, visit);
    if (node.content) walk(node.content, visit);
}
const attr = (node, name) => node.attrs?.find((a) => a.name === name)?.value;

const anchorsOf = new Map();   // page file -> Set of name and id values
const references = [];         // [page, url]
const titles = new Map();
const files = fs.readdirSync(site).filter((n) => fs.statSync(path.join(site, n)).isFile());
for (const name of files) {
    const file = path.join(site, name);
    const bytes = fs.readFileSync(file);
    if (hostile && bytes.includes(Buffer.from('<x id="pwn'))) fault(file, 'raw markup of the data');
    if (!isPage(name)) continue;
    let text;
    try {
        text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
    } catch {
        fault(file, 'not valid UTF-8');
        continue;
    }
    if (!text.startsWith('\uFEFF')) fault(file, 'no byte order mark');
    if (!bytes.subarray(0, 1024).toString('latin1').includes('charset=utf-8')) fault(file, 'charset not in the first 1024 bytes');
    const doc = parse(text.slice(1), {
        onParseError: (e) => {
            if (e.code !== 'missing-doctype') fault(file, `parse error ${e.code} at ${e.startLine}:${e.startCol}`);
        },
    });
    const anchors = new Set();
    walk(doc, (node) => {
        if (!node.tagName) return;
        const id = attr(node, 'id');
        if (id !== undefined) anchors.add(id);
        if (node.tagName === 'a' && attr(node, 'name') !== undefined) anchors.add(attr(node, 'name'));
        if (node.tagName === 'title') titles.set(name, node.childNodes.map((c) => c.value ?? '').join(''));
        for (const [tag, key] of [['a', 'href'], ['img', 'src'], ['link', 'href']]) {
            if (node.tagName === tag && attr(node, key) !== undefined) references.push([file, attr(node, key)]);
        }
    });
    anchorsOf.set(file, anchors);
}

function anchorsOfFile(file) {
    if (!anchorsOf.has(file)) {
        const anchors = new Set();
        if (fs.existsSync(file)) {
            walk(parse(fs.readFileSync(file, 'utf8')), (node) => {
                if (attr(node, 'id') !== undefined) anchors.add(attr(node, 'id'));
                if (node.tagName === 'a' && attr(node, 'name') !== undefined) anchors.add(attr(node, 'name'));
            });
        }
        anchorsOf.set(file, anchors);
    }
    return anchorsOf.get(file);
}

for (const [page, url] of references) {
    if (/^(javascript|https?|mailto):/i.test(url)) continue;
    const hash = url.indexOf('#');
    const target = hash < 0 ? url : url.slice(0, hash);
    const fragment = hash < 0 ? null : url.slice(hash + 1);
    let file = page;
    try {
        if (target.startsWith('file:')) file = fileURLToPath(target);
        else if (target !== '') file = path.resolve(path.dirname(page), decodeURIComponent(target));
    } catch {
        fault(page, `bad URL ${url}`);
        continue;
    }
    if (!fs.existsSync(file)) {
        fault(page, `missing file ${url}`);
        continue;
    }
    if (fragment !== null && isPage(file)) {
        const anchors = anchorsOfFile(file);
        if (!anchors.has(decodeURIComponent(fragment)) && !anchors.has(fragment)) fault(page, `missing anchor ${url}`);
    }
}
console.log(`static: ${files.length} files, ${references.length} references, ${faults.length} faults`);

// --- Chromium

const pages = files.filter(isPage);
const personPages = pages.filter((n) => /^karteiblatt\d+\./.test(n)).sort();
const otherPages = pages.filter((n) => !personPages.includes(n));
const step = Math.max(1, Math.ceil(personPages.length / 200));
const sample = new Set([...otherPages, ...personPages.filter((_, i) => i % step === 0)]);
const largest = pages.reduce((a, b) => (fs.statSync(path.join(site, a)).size >= fs.statSync(path.join(site, b)).size ? a : b), pages[0]);
if (largest) sample.add(largest);

const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--allow-file-access-from-files'],
});
const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
const landed = new Set();
let pictureClicked = false;

// One tab for all pages; `errors` collects what the current page reports.
const page = await context.newPage();
let errors = [];
page.on('console', (m) => m.type() === 'error' && errors.push(`console: ${m.text()}`));
page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
page.on('requestfailed', (r) => errors.push(`failed request: ${r.url()} ${r.failure()?.errorText}`));
async function open(name, viewport = { width: 1280, height: 900 }) {
    errors = [];
    await page.setViewportSize(viewport);
    await page.goto(pathToFileURL(path.join(site, name)).href, { waitUntil: 'load' });
}

// Whether the element the current fragment names stands at the top of the
// window (or the window is scrolled as far as it goes).
async function targetOnTop(page) {
    return page.evaluate(() => {
        const id = decodeURIComponent(location.hash.slice(1));
        const target = document.getElementById(id) ?? document.getElementsByName(id)[0];
        if (!target) return 'no target';
        const top = target.getBoundingClientRect().top;
        const atEnd = Math.ceil(window.scrollY + window.innerHeight) >= document.documentElement.scrollHeight - 1;
        if (Math.abs(top) <= 4 || (atEnd && top >= 0 && top < window.innerHeight)) return '';
        return `target ${id} at ${top}`;
    });
}

for (const name of sample) {
    await open(name);
    const info = await page.evaluate(() => ({
        charset: document.characterSet,
        title: document.title,
        injected: document.getElementById('pwn') !== null || document.getElementsByTagName('x').length > 0,
        images: [...document.images].map((i) => ({ src: i.src, ok: i.complete && i.naturalWidth > 0 })),
        h1: document.querySelector('h1')?.innerText ?? '',
    }));
    if (info.charset !== 'UTF-8') fault(name, `characterSet ${info.charset}`);
    if (info.title !== (titles.get(name) ?? '').replace(/\s+/g, ' ').trim()) fault(name, `title ${info.title}`);
    if (info.injected) fault(name, 'an element of the data exists');
    for (const image of info.images) if (!image.ok) fault(name, `picture not loaded: ${image.src}`);
    // The start pages of the ancestor lists and the family book put their
    // own words before the title.
    if (hostile && name.startsWith('index.') && !info.h1.endsWith(HOSTILE)) fault(name, `heading shows ${info.h1}`);
    if (!pictureClicked && info.images.length > 0) {
        const src = info.images[0].src;
        const [popup] = await Promise.all([page.waitForEvent('popup'), page.locator('img').first().click()]);
        await popup.waitForLoadState();
        if (popup.url() !== src) fault(name, `picture click opened ${popup.url()} instead of ${src}`);
        await popup.close();
        pictureClicked = true;
    }
    for (const e of errors) fault(name, e);
}

// Letter indexes and the links of the named headings, in a low window so
// that a jump has to scroll.
const low = { width: 1000, height: 260 };
for (const name of otherPages) {
    await open(name, low);
    const links = await page.evaluate(() => [...document.querySelectorAll('a[href*="#"]')]
        .map((a, i) => ({ i, href: a.getAttribute('href'), index: a.closest('.verzeichnisindex') !== null })));
    let followedHere = 0;
    for (const link of links) {
        const heading = decodeURIComponent(link.href.slice(link.href.indexOf('#') + 1));
        const followIt = follow !== null && follow.test(link.href) && followedHere < 8;
        if (!link.index && !mustLand.includes(heading) && !followIt) continue;
        if (followIt) followedHere++;
        const here = pathToFileURL(path.join(site, name)).href;
        if (page.url().split('#')[0] !== here) await page.goto(here);
        await page.evaluate(() => window.scrollTo(0, 0));
        const click = page.evaluate((i) => document.querySelectorAll('a[href*="#"]')[i].click(), link.i);
        const samePage = link.href.startsWith('#') || link.href.split('#')[0] === name;
        if (samePage) {
            await click;
            await page.waitForTimeout(50);
        } else {
            await Promise.all([page.waitForEvent('load'), click]);
        }
        const problem = await targetOnTop(page);
        if (problem) fault(name, `link ${link.href}: ${problem}`);
        else if (mustLand.includes(heading)) landed.add(heading);
        else if (followIt) followed++;
    }
    for (const e of errors) fault(name, e);
}
for (const heading of mustLand) if (!landed.has(heading)) fault(site, `no link landed on "${heading}"`);
if (follow !== null && followed === 0) fault(site, `no link matching ${follow} landed`);
if (!pictureClicked && pages.some((n) => fs.readFileSync(path.join(site, n)).includes('<img'))) fault(site, 'no picture was clicked');

if (screenshots) {
    fs.mkdirSync(screenshots, { recursive: true });
    const withPictures = personPages
        .map((n) => [n, (fs.readFileSync(path.join(site, n), 'utf8').match(/<img /g) ?? []).length])
        .sort((a, b) => b[1] - a[1])[0]?.[0];
    const shots = [['index', pages.find((n) => n.startsWith('index.'))], ['karteiblatt', withPictures],
        ['register', pages.find((n) => n.startsWith('orte.'))], ['album', pages.find((n) => n.startsWith('fotos.'))],
        ['vorfahren', option('--shot-page')], ['ofb', pages.find((n) => n.startsWith('ofb.'))]];
    const windowOnly = new Set(['album', 'vorfahren', 'ofb']);
    for (const [label, name] of shots) {
        if (!name || !pages.includes(name)) continue;
        await open(name);
        await page.screenshot({ path: path.join(screenshots, `${prefix}-${label}.png`), fullPage: !windowOnly.has(label) });
    }
}
await browser.close();

console.log(`chromium: ${sample.size} pages, ${landed.size} named headings landed, ${followed} links followed, ${faults.length} faults in all`);
for (const f of faults) console.error(f);
process.exit(faults.length ? 1 : 0);
