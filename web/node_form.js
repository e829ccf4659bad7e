// Put before the program's own glue in each node form: the module name of
// the error report is the command's name, as the Linux build's is, not the
// script's (sqmult, not sqmult.js).
if (process.argv.length > 1) Module['thisProgram'] = process.argv[1].replace(/\\/g, '/').replace(/\.js$/, '');
