// Writes carousix.html, the whole job in one page that needs nothing beside it: the page's
// markup with its style sheet, the preview's drawing script and the page's own script inlined,
// and the worker's script (the module's glue, the zip library and the worker) and the module's
// WebAssembly held as text in elements that never run, from which the page starts its worker.
// The content policy admits the style sheet and the two scripts by their digests.
//
//   node make_page.mjs <source folder> <glue .js> <module .wasm> <fflate umd .js> <link glue .js>
//                      <link module .wasm> <out .html>
//
// The second module, the remote's link, runs in the page itself (Web Serial is there): its glue
// goes before the page's script in the one element, and its WebAssembly is held as text too.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [sourceDir, glue, wasm, zipLibrary, linkGlue, linkWasm, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node make_page.mjs <source folder> <glue .js> <module .wasm> <fflate umd .js> ' +
                '<link glue .js> <link module .wasm> <out .html>');
  process.exit(2);
}
const pageDir = path.join(sourceDir, 'web', 'page');
const previewDir = path.join(sourceDir, 'preview');
const examples = path.join(sourceDir, 'examples');

const read = (file) => fs.readFileSync(file, 'utf8');
const fail = (message) => {
  console.error(`make_page: ${message}`);
  process.exit(1);
};

// A text inside an element of the page: the element ends at the first "</" of its tag name, and
// "<!--" switches the parser into a state where it might not.
function inlined(name, text) {
  const clash = /<\/(script|style)|<!--/i.exec(text);
  if (clash) fail(`${name} must not contain "${clash[0]}"`);
  return text;
}

// The digest the content policy names for the text between an element's tags, which starts with
// the line break after the opening tag.
const digest = (text) => `'sha256-${crypto.createHash('sha256').update(`\n${text}`).digest('base64')}'`;

const style = inlined('the style sheets',
                      read(path.join(previewDir, 'preview.css')) + read(path.join(pageDir, 'page.css')));
const previewScript = inlined('preview.js', read(path.join(previewDir, 'preview.js')));
const pageScript = [inlined('the link module glue', read(linkGlue)),
                    inlined('page.js', read(path.join(pageDir, 'page.js')))].join('\n');
// The worker warms the module up on the shipped example.
const warmUp = `self.carousixWarmUp = ${JSON.stringify({
  csf: read(path.join(examples, 'base.csf')), discs: read(path.join(examples, 'cdlist.txt'))})};`;
// The zip library's notice, from its package.
const zipPackage = path.join(path.dirname(zipLibrary), '..');
const {version, license} = JSON.parse(read(path.join(zipPackage, 'package.json')));
const copyright = read(path.join(zipPackage, 'LICENSE')).split('\n').find((line) => /copyright/i.test(line));
const zipNotice = `// fflate ${version}, ${license} License. ${copyright?.trim() ?? ''}`;
const workerScript = [
  inlined('the module glue', read(glue)),
  inlined('the zip library', `${zipNotice}\n${read(zipLibrary)}`),
  inlined('the example', warmUp),
  inlined('worker.js', read(path.join(pageDir, 'worker.js'))),
].join('\n');
const module = fs.readFileSync(wasm).toString('base64');
const linkModule = fs.readFileSync(linkWasm).toString('base64');

// The worker is made from a blob: address of the page's own text (worker-src blob:), through
// the one Trusted Types policy the page makes, which admits only that address; the module
// compiles with 'wasm-unsafe-eval'.
const policy = [
  "default-src 'none'",
  'img-src data:',
  `style-src ${digest(style)}`,
  `script-src ${digest(previewScript)} ${digest(pageScript)} 'wasm-unsafe-eval'`,
  'worker-src blob:',
  "require-trusted-types-for 'script'",
  'trusted-types carousix-worker',
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const parts = {
  policy,
  style,
  worker: workerScript,
  wasm: module,
  linkwasm: linkModule,
  preview: previewScript,
  page: pageScript,
};
const template = read(path.join(pageDir, 'carousix.html'));
const page = template.replace(/@([a-z]+)@/g, (whole, name) => {
  if (!(name in parts)) fail(`carousix.html names an unknown part ${whole}`);
  return parts[name];
});
fs.writeFileSync(`${out}.new`, page);
fs.renameSync(`${out}.new`, out);
