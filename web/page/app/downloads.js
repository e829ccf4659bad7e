// What the page offers for download: the files a run wrote, each report as
// the program wrote it and as a UTF-8 copy, and a file made at once (the
// session saved).
const downloads = document.getElementById('downloads');

// What a run wrote to files, as it wrote it: path -> {bytes, length}.
export class WrittenFiles {
  constructor() {
    this.files = new Map();
  }
  write(path, position, bytes) {
    let file = this.files.get(path);
    if (!file) this.files.set(path, file = {bytes: new Uint8Array(1024), length: 0});
    const end = position + bytes.length;
    if (end > file.bytes.length) {
      const larger = new Uint8Array(Math.max(end, file.bytes.length * 2));
      larger.set(file.bytes.subarray(0, file.length));
      file.bytes = larger;
    }
    file.bytes.set(bytes, position);
    file.length = Math.max(file.length, end);
  }
  // Each file's name (without its folder) and bytes.
  * [Symbol.iterator]() {
    for (const [path, file] of this.files) yield [path.split('/').pop(), file.bytes.subarray(0, file.length)];
  }
}

// "rep.txt" -> "rep-utf8.txt", "rep" -> "rep-utf8"
function utf8Name(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? `${name.slice(0, dot)}-utf8${name.slice(dot)}` : `${name}-utf8`;
}

// A link and what it offers; downloading either of a report's two links
// counts for both.
function downloadLink(name, blob, description) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.textContent = name;
  link.className = 'report';
  link.addEventListener('click', () => {
    for (const other of link.parentElement.querySelectorAll('a')) other.dataset.downloaded = 'yes';
  });
  const note = document.createElement('span');
  note.textContent = description;
  return [link, note];
}

// Each report as the program wrote it, in code page 1250 for the teacher's
// tools, and a UTF-8 copy, which any editor shows with the right letters,
// each line under `heading` (which run it came from). The reports of
// earlier runs stay offered above those of the last.
export function offerReports(files, heading) {
  for (const [name, bytes] of files) {
    const utf8 = new TextEncoder().encode(new TextDecoder('windows-1250').decode(bytes));
    const item = document.createElement('li');
    if (heading) item.append(heading);
    item.append('A jelentésfájl: ',
                ...downloadLink(name, new Blob([bytes], {type: 'application/octet-stream'}),
                                ` (${bytes.length} bájt, 1250-es kódlap, CR LF sorvégek, ahogy a program írta), `),
                'UTF-8 másolata: ',
                ...downloadLink(utf8Name(name), new Blob([utf8], {type: 'text/plain;charset=utf-8'}),
                                ` (${utf8.length} bájt, bármely szövegszerkesztőben olvasható)`));
    downloads.append(item);
  }
}

export function reportsDownloaded() {
  return downloads.querySelector('a.report:not([data-downloaded])') === null;
}

export function saveFile(name, blob) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}
