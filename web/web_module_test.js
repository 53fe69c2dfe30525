// node --no-experimental-fetch web_module_test.js <module's .js> <version>: loads the module as
// the page does and checks that carousix_version() answers the program's version.
'use strict';
const path = require('path');

const [modulePath, expected] = process.argv.slice(2);
const loadCarousix = require(path.resolve(modulePath));

loadCarousix()
  .then((module) => {
    const answer = module.UTF8ToString(module._carousix_version());
    if (answer !== expected) {
      console.error(`carousix_version() answered "${answer}", expected "${expected}"`);
      process.exit(1);
    }
    console.log(`carousix_version() answered "${answer}"`);
  })
  .catch((error) => {
    console.error(`The module did not load: ${error}`);
    process.exit(1);
  });
