// Code page 852 both ways, from the table the build made of the frame's
// (cp852.js): the text of the bytes a program writes, the byte a typed
// letter reaches it as.
import {CP852_HIGH} from '../cp852.js';

const codeOfByte = new Uint16Array(256);
const byteOfCharacter = new Map();
for (let b = 0; b < 256; b++) codeOfByte[b] = b < 128 ? b : CP852_HIGH.charCodeAt(b - 128);
for (let b = 128; b < 256; b++) byteOfCharacter.set(CP852_HIGH[b - 128], b);

// The text of code page 852 bytes, a block at a time (a trace brings
// megabytes of them).
export function textOf(bytes) {
  const codes = new Uint16Array(bytes.length);
  for (let i = 0; i < bytes.length; i++) codes[i] = codeOfByte[bytes[i]];
  let text = '';
  for (let at = 0; at < codes.length; at += 8192) text += String.fromCharCode.apply(null, codes.subarray(at, at + 8192));
  return text;
}

export function characterOf(byte) {
  return String.fromCharCode(codeOfByte[byte]);
}

export function inCodePage(character) {
  return character.codePointAt(0) < 128 || byteOfCharacter.has(character);
}

// A typed character as the program gets it: its code page 852 byte, or "?"
// for a character that the code page lacks.
export function byteOf(character) {
  const code = character.codePointAt(0);
  if (code < 128) return code;
  return byteOfCharacter.has(character) ? byteOfCharacter.get(character) : 0x3F;
}
